#include "cli/BoardCommand.h"

#include <memory>
#include <optional>
#include <string>

#include "image/FirmwareSnapshot.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/FirmwareArguments.h"
#include "session/FlashRun.h"
#include "station/BoardRecord.h"

namespace tolvik {

int RunBoardCommand(const FlashOptions& o, const TerminalTraits& terminal) {
  std::unique_ptr<FlashReport> report = MakeFlashReport(o, terminal);
  BoardRecorder recorder(o, *report);
  FlashTracker tracker(recorder);
  FlashOutput output(tracker, recorder);
  FlashOutcome outcome;
  outcome.command = o.command;
  outcome.simulated = o.dongle.UsesSimulator();
  // The file is read once: its check, its download and its record all see the same
  // bytes, whatever happens to it on the disk meanwhile.
  const FirmwareSnapshot snapshot(FirmwarePaths(o.files));
  outcome.fileSha256s = snapshot.Sha256s();
  // Settled before any dongle is opened: what kind of file each FILE is and its
  // --base, and whether the board log can take the board's line.
  std::optional<std::string> refusal = BaseOptionsMismatch(o.files);
  if (!refusal) refusal = BoardLogProblem(o.logFile);
  if (refusal) {
    report->CommandError(*refusal);
    outcome.status = kExitUsage;
    outcome.reason = *refusal;
    report->Result(outcome);
    return outcome.status;
  }
  bool connecting = false;
  int downloadStatus = kExitOk;
  outcome.status =
      RunDongleCommand(o.dongle, output, [&](DownloaderDialog& dialog, DongleSession& session) {
        connecting = true;
        return downloadStatus = FlashBoard(o, dialog, session, tracker, *report, outcome);
      });
  // The download went well, an output file the options asked for did not.
  outcome.outputFailed = connecting && downloadStatus == kExitOk && outcome.status != kExitOk;
  if (outcome.outputFailed) outcome.reason = "an output file could not be written";
  // A dongle that could not even be set up fails the connect.
  if (!connecting && outcome.status == kExitNotConnected) outcome.phase = FlashPhase::kConnect;
  outcome.modeledSeconds = output.modeledSeconds;
  recorder.Record(outcome);
  report->Result(outcome);
  return outcome.status;
}

}  // namespace tolvik
