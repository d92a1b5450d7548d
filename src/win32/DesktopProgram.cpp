#include "win32/DesktopProgram.h"

// windows.h first: the other headers use its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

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
#include "session/WindowOptions.h"
#include "state/ProjectState.h"
#include "win32/MainDialog.h"
#include "win32/ParentConsole.h"
#include "win32/ScreenshotTour.h"
#include "win32/ShellHelpLauncher.h"

namespace tolvik {
namespace {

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
  const char* program = WindowProgramName(variant);
  WindowCommandLine parsed;
  if (int status = ParseWindowCommandLine(arguments, variant, /*allowRest=*/false, parsed);
      status >= 0) {
    std::fflush(nullptr);
    return status;
  }
  const DongleOptions& options = parsed.options;
  const bool serialGiven = parsed.serialGiven;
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
