#include "win32/DesktopProgram.h"

// windows.h first: the other headers use its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProgramStart.h"
#include "platform/WideText.h"
#include "session/DongleOptions.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/Version.h"
#include "state/ProjectState.h"
#include "win32/MainDialog.h"
#include "win32/ParentConsole.h"
#include "win32/ScreenshotTour.h"
#include "win32/ShellHelpLauncher.h"

namespace tolvik {
namespace {

const char* ProgramName(uint8_t variant) { return variant == kLinVariant ? "velkan" : "dormex"; }

const char* ProgramSummary(uint8_t variant) {
  return variant == kLinVariant
             ? "velkan: download Intel HEX firmware into 5510/5512 flash through the LIN dongle"
             : "dormex: download Intel HEX firmware into 5510/5512 flash through the I2C dongle";
}

// The dongle options of the command line, without --variant: the bus is the
// program's own. Returns -1 to go on, else the exit status.
int ParseOptions(const std::vector<std::string>& arguments, uint8_t variant, DongleOptions& options,
                 bool& serialGiven) {
  const char* program = ProgramName(variant);
  CLI::App cli{ProgramSummary(variant), program};
  cli.set_version_flag("-V,--version", VersionText(), kVersionHelp);
  AddDongleOptions(cli, options, DongleOptionsFor::kWindow);
  options.variant = variant == kLinVariant ? "lin" : "i2c";
  // The arguments in UTF-8, from the wide command line.
  std::vector<std::string> texts = arguments;
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  try {
    cli.parse(static_cast<int>(pointers.size()), pointers.data());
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
  return -1;
}

void InitialiseCommonControls() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);
}

}  // namespace

int RunWin32DesktopProgram(int argc, char** argv, uint8_t variant) {
  WriteToParentConsole();
  const std::vector<std::string> arguments = StartCommandLineProgram(argc, argv);
  const char* program = ProgramName(variant);
  DongleOptions options;
  bool serialGiven = false;
  if (int status = ParseOptions(arguments, variant, options, serialGiven); status >= 0) {
    std::fflush(nullptr);
    return status;
  }
  InitialiseCommonControls();
  OpenHelpThroughShell();

  std::string error;
  int status = kExitOk;
  std::unique_ptr<DongleSession> session = DongleSession::Open(options, error, status);
  if (!session && status == kExitUsage) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return status;
  }
  // No driver for the dongle: the window still opens, says why over itself, and
  // Start says that no dongle can be found.
  if (!session) std::fprintf(stderr, "%s: %s\n", program, error.c_str());

  status = kExitOk;
  {
    MainDialog window(variant, SystemDialogHooks());
    if (window.Handle() == nullptr) {
      std::fprintf(stderr, "%s: the window cannot be created: %s\n", program,
                   WindowsErrorText(GetLastError()).c_str());
      return kExitFailed;
    }
    window.SetClosedHandler([] { PostQuitMessage(kExitOk); });
    if (serialGiven) window.NameDongle(options.serial);
    if (options.UsesSimulator()) window.MarkSimulator();
    window.Show();
    if (!session) window.ShowMessageBox(error);
    status = ScreenshotTourAsked() ? RunScreenshotTour(window, program) : window.RunMessageLoop();
  }

  // The simulator's flash file and modeled time, when the options ask for them.
  if (session && !session->Finish(std::cout, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    status = kExitFailed;
  }
  return status;
}

}  // namespace tolvik
