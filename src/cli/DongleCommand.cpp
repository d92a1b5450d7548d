#include "cli/DongleCommand.h"

#include <iostream>

#include "app/ProjectState.h"
#include "cli/Cli.h"
#include "cli/ConsoleView.h"
#include "cli/DongleSession.h"
#include "platform/MessageBox.h"

namespace tolvik {

namespace {

// The values the window has after its start-up sequence, without a settings file:
// USB port, program and verify on, mass erase off, the calculated checksum.
void WriteCommandStartValues(uint8_t variant) {
  ProjectState& s = projectState;
  ResetProjectState(s);
  WriteStartupDefaults(s, variant);
  s.commPort = 1;
  s.massEraseEnabled = 0;
  s.programEnabled = 1;
  s.verifyEnabled = 1;
  s.checksumSource = 0;
}

// Message boxes raised anywhere in the core print on stderr while a command runs.
class ConsoleMessageBoxes {
 public:
  ConsoleMessageBoxes() {
    SetMessageBoxSink([](const std::string& text) { PrintMessageBox(std::cout, std::cerr, text); });
  }
  ~ConsoleMessageBoxes() { SetMessageBoxSink({}); }
  ConsoleMessageBoxes(const ConsoleMessageBoxes&) = delete;
  ConsoleMessageBoxes& operator=(const ConsoleMessageBoxes&) = delete;
};

}  // namespace

int RunDongleCommand(const DongleOptions& options, const DongleWork& work) {
  if (options.SimOptionsWithoutSimulator()) {
    std::cerr << "tolvik: the --sim-* options need --simulate (or --backend sim)" << std::endl;
    return kExitUsage;
  }
  ConsoleMessageBoxes boxes;
  std::string error;
  int status = kExitOk;
  std::unique_ptr<DongleSession> session = DongleSession::Open(options, error, status);
  if (!session) {
    std::cerr << "tolvik: " << error << std::endl;
    return status;
  }

  WriteCommandStartValues(options.Variant());
  ConsoleView view(std::cout, std::cerr);
  {
    DownloaderDialog dialog(view, options.Variant());
    status = work(dialog);
    dialog.RequestClose();
  }
  std::cout.flush();
  if (!session->Finish(std::cout, error)) {
    std::cerr << "tolvik: " << error << std::endl;
    if (status == kExitOk) status = kExitFailed;
  }
  return status;
}

}  // namespace tolvik
