#include "session/DongleCommand.h"

#include <iostream>

#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "report/ConsoleView.h"
#include "report/FlashReport.h"
#include "session/DongleSearch.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/StartValues.h"

namespace tolvik {

namespace {

// Message boxes raised anywhere in the core go to the command's output while it runs.
class CommandMessageBoxes {
 public:
  explicit CommandMessageBoxes(CommandOutput& output) {
    SetMessageBoxSink([&output](const std::string& text) { output.MessageBox(text); });
  }
  ~CommandMessageBoxes() { SetMessageBoxSink({}); }
  CommandMessageBoxes(const CommandMessageBoxes&) = delete;
  CommandMessageBoxes& operator=(const CommandMessageBoxes&) = delete;
};

// While it lives, every wait for the dongle looks whether a stop has been asked
// for, and the output hears of it once, without waiting for the answer.
class StopNotice {
 public:
  explicit StopNotice(CommandOutput& output) {
    SetMessagePump([&output, told = false]() mutable {
      if (told || !StopRequested()) return;
      told = true;
      output.Stopping(StopSignal());
    });
  }
  ~StopNotice() { SetMessagePump({}); }
  StopNotice(const StopNotice&) = delete;
  StopNotice& operator=(const StopNotice&) = delete;
};

class ConsoleOutput final : public CommandOutput {
 public:
  DialogView& View() override { return view_; }
  void MessageBox(const std::string& cp1252) override {
    // The box of a request the stop refused says nothing the stop does not.
    if (!StopRefusedRequest()) PrintMessageBox(std::cout, std::cerr, cp1252);
  }
  void Stopping(int signal) override {
    std::cout.flush();
    std::cerr << MessageBoxLines(StoppingText(signal)) << std::flush;
  }
  void Note(const std::string& utf8) override {
    std::cout.flush();
    std::cerr << MessageBoxLines(utf8) << std::flush;
  }
  void CommandError(const std::string& utf8) override {
    std::cout.flush();
    std::cerr << MessageBoxLines(utf8) << std::flush;
  }
  void ModeledTime(double seconds) override {
    std::cout << Format("modeled time: %.2f s", seconds) << std::endl;
  }

 private:
  ConsoleView view_{std::cout, std::cerr};
};

}  // namespace

int RunDongleCommand(const DongleOptions& given, CommandOutput& output, const DongleWork& work) {
  if (const std::string conflict = given.Conflict(); !conflict.empty()) {
    output.CommandError(conflict);
    return kExitUsage;
  }
  DongleOptions options = given;
  if (!options.SerialChosen()) {
    const DongleChoice choice = ChooseDongle(options);
    if (choice.kind == DongleChoice::Kind::kSeveral) {
      output.CommandError(SeveralDonglesText(options, choice.candidates));
      return kExitUsage;
    }
    if (choice.kind == DongleChoice::Kind::kOnly) output.Note(OnlyDongleText(choice.serial));
    options.serial = choice.serial;
  }
  CommandMessageBoxes boxes(output);
  // From here a first Ctrl-C, SIGTERM or SIGHUP stops the command between two requests.
  StopSignalScope stopSignals;
  StopNotice stopNotice(output);
  std::string error;
  int status = kExitOk;
  std::unique_ptr<DongleSession> session = DongleSession::Open(options, error, status);
  if (!session) {
    output.CommandError(error);
    return status;
  }

  WriteCommandStartValues(options.Variant());
  {
    DownloaderDialog dialog(output.View(), options.Variant());
    status = work(dialog, *session);
    // A command that the stop cut short ends as the signal would have ended it;
    // one that finished before the stop took hold keeps its own status.
    if (status != kExitOk && StopRequested()) status = ExitStatusForSignal(StopSignal());
    dialog.RequestClose();
  }
  // An output the options asked for and did not get fails the command.
  const auto outputWritten = [&](int written) {
    if (written) return;
    output.CommandError(error);
    if (status == kExitOk) status = kExitFailed;
  };
  outputWritten(session->SaveSimulatedFlash(error));
  outputWritten(session->TraceComplete(error));
  if (const std::string unfired = session->FaultsNeverFired(); !unfired.empty()) {
    output.CommandError(unfired);
  }
  if (const std::optional<double> seconds = session->ModeledSecondsToShow()) {
    output.ModeledTime(*seconds);
  }
  return status;
}

int RunDongleCommand(const DongleOptions& options, const DongleWork& work) {
  ConsoleOutput output;
  const int status = RunDongleCommand(options, output, work);
  if (IsStopStatus(status)) {
    output.CommandError("interrupted");
  }
  return status;
}

int ConsoleFailure(const std::string& reason, int status) {
  if (!StopRequested()) {
    std::cout.flush();
    std::cerr << MessageBoxLines(reason) << std::flush;
  }
  return status;
}

}  // namespace tolvik
