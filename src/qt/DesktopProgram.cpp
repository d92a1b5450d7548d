#include "qt/DesktopProgram.h"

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
#include "session/WindowOptions.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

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

}  // namespace

int RunDesktopProgram(int argc, char** argv, uint8_t variant) {
  const char* program = WindowProgramName(variant);
  WindowCommandLine parsed;
  // Qt takes the words ours leaves over.
  if (int status = ParseWindowCommandLine(std::vector<std::string>(argv, argv + argc), variant,
                                          /*allowRest=*/true, parsed);
      status >= 0) {
    return status;
  }
  const DongleOptions& options = parsed.options;
  const bool serialGiven = parsed.serialGiven;
  const std::vector<std::string>& rest = parsed.rest;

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
