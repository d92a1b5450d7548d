#include "qt/DesktopProgram.h"

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "qt/MainWindow.h"
#include "qt/ProgramIcon.h"
#include "qt/ScreenshotTour.h"
#include "qt/TerminateSignal.h"
#include "session/DongleOptions.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/Version.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

const char* ProgramName(uint8_t variant) { return variant == kLinVariant ? "velkan" : "dormex"; }

const char* ProgramSummary(uint8_t variant) {
  return variant == kLinVariant
             ? "velkan: download Intel HEX firmware into 5510/5512 flash through the LIN dongle"
             : "dormex: download Intel HEX firmware into 5510/5512 flash through the I2C dongle";
}

// Qt takes its own options (-platform, -style, ...) from what ours left over.
struct QtArguments {
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  int count = 0;

  QtArguments(const char* program, const std::vector<std::string>& rest) {
    texts.emplace_back(program);
    texts.insert(texts.end(), rest.begin(), rest.end());
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    count = static_cast<int>(texts.size());
  }
};

// The dongle options of the command line, without --variant: the bus is the
// program's own. Returns -1 to go on, else the exit status.
int ParseOptions(int argc, char** argv, uint8_t variant, DongleOptions& options, bool& serialGiven,
                 std::vector<std::string>& rest) {
  const char* program = ProgramName(variant);
  CLI::App cli{ProgramSummary(variant), program};
  cli.set_version_flag("-V,--version", VersionText(), kVersionHelp);
  AddDongleOptions(cli, options, DongleOptionsFor::kWindow);
  options.variant = variant == kLinVariant ? "lin" : "i2c";
  cli.allow_extras();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return cli.exit(e) == 0 ? kExitOk : kExitUsage;
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for its options.\n", program, e.what(), program);
    return kExitUsage;
  }
  if (const std::string conflict = options.Conflict(); !conflict.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, conflict.c_str());
    return kExitUsage;
  }
  serialGiven = cli.get_option("--serial")->count() > 0;
  rest = cli.remaining();
  return -1;
}

}  // namespace

int RunDesktopProgram(int argc, char** argv, uint8_t variant) {
  const char* program = ProgramName(variant);
  DongleOptions options;
  bool serialGiven = false;
  std::vector<std::string> rest;
  if (int status = ParseOptions(argc, argv, variant, options, serialGiven, rest); status >= 0) {
    return status;
  }

  QtArguments qtArguments(argv[0], rest);
  QApplication application(qtArguments.count, qtArguments.pointers.data());
  const QStringList unknown = QCoreApplication::arguments().mid(1);
  if (!unknown.isEmpty()) {
    std::fprintf(stderr, "%s: unknown argument %s\nRun '%s --help' for its options.\n", program,
                 qPrintable(unknown.front()), program);
    return kExitUsage;
  }
  QApplication::setApplicationName(QString::fromLatin1(program));
  QApplication::setWindowIcon(ProgramIcon());

  std::string error;
  int status = kExitOk;
  std::unique_ptr<DongleSession> session = DongleSession::Open(options, error, status);
  if (!session && status == kExitUsage) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return status;
  }
  const WindowHooks hooks = DesktopWindowHooks();
  // No driver for the dongle: the window still opens, and Start says that no dongle
  // can be found.
  if (!session) std::fprintf(stderr, "%s: %s\n", program, error.c_str());

  status = kExitOk;
  {
    MainWindow window(variant, hooks);
    TerminateSignal terminate([&window] { window.reject(); });
    if (serialGiven) window.NameDongle(options.serial);
    if (options.UsesSimulator()) window.MarkSimulator();
    ScheduleScreenshotTourIfAsked(window, QString::fromLatin1(program));
    window.show();
    // Over the window, with its caption, once it is on the screen.
    if (!session)
      QTimer::singleShot(0, &window, [&window, error] { window.ShowMessageBox(error); });
    status = QApplication::exec();
  }

  // The simulator's flash file and modeled time, when the options ask for them.
  if (session && !session->Finish(std::cout, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    status = kExitFailed;
  }
  return status;
}

}  // namespace tolvik
