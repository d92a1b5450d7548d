#include "station/BoardLoop.h"

#include <algorithm>
#include <csignal>
#include <iostream>

#include "image/FirmwareSnapshot.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "platform/StopRequest.h"
#include "report/Terminal.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/FlashRun.h"
#include "station/BoardPresence.h"
#include "station/BoardRecord.h"

namespace tolvik {

namespace {

// What the loop says between boards: JSON events on stdout, or lines on stderr.
class LoopNotes {
 public:
  LoopNotes(bool json, bool onTerminal) : json_(json), onTerminal_(onTerminal) {}

  void Board(uint32_t number) {
    if (json_)
      Json(JsonObject().Text("event", "board").Number("board", number));
    else
      Text(Format("board %u", number));
  }
  void Waiting(BoardChange change) {
    const char* what = change == BoardChange::kTakenAway ? "removal" : "next board";
    if (json_)
      Json(JsonObject().Text("event", "waiting").Text("for", what));
    else
      Text(change == BoardChange::kTakenAway ? "waiting for the board to be taken away"
                                             : "waiting for the next board");
  }
  // `afterCtrlC`: the loop ended by a Ctrl-C.
  void Summary(int status, uint32_t passed, uint32_t failed, bool afterCtrlC) {
    if (json_) {
      Json(JsonObject()
               .Text("event", "summary")
               .Number("status", status)
               .Number("passed", passed)
               .Number("failed", failed));
    } else {
      // Ctrl-C while the loop waits leaves the terminal's echo "^C" at the start of
      // the line: the summary begins on the next one.
      const bool echoed = onTerminal_ && afterCtrlC;
      Text(Format("%sboards: %u passed, %u failed", echoed ? "\n" : "", passed, failed));
    }
  }

 private:
  static void Json(const JsonObject& object) { std::cout << object.Str() << std::endl; }
  static void Text(const std::string& line) {
    std::cout.flush();
    std::cerr << line << std::endl;
  }
  bool json_;
  bool onTerminal_;
};

}  // namespace

int RunBoardLoop(const FlashOptions& o, const TerminalTraits& terminal) {
  std::unique_ptr<FlashReport> report = MakeFlashReport(o, terminal);
  // A board log that cannot take a line is refused before the first board.
  if (const std::optional<std::string> problem = BoardLogProblem(o.logFile)) {
    FlashOutcome refused;
    refused.status = kExitUsage;
    refused.simulated = o.dongle.UsesSimulator();
    refused.reason = *problem;
    report->CommandError(*problem);
    report->Result(refused);
    return refused.status;
  }
  BoardRecorder recorder(o, *report);
  FlashTracker tracker(recorder);
  FlashOutput output(tracker, recorder);
  LoopNotes notes(o.json, terminal.stderrIsTerminal);
  uint32_t passed = 0;
  uint32_t failed = 0;
  int worst = kExitOk;
  const MessageBoxSink boxes = [&output](const std::string& text) { output.MessageBox(text); };

  int stoppedBy = 0;
  const int sessionStatus =
      RunDongleCommand(o.dongle, output, [&](DownloaderDialog& dialog, DongleSession& session) {
        for (uint32_t board = 1;; ++board) {
          notes.Board(board);
          tracker.Restart();
          recorder.NextBoard();
          FlashOutcome outcome;
          outcome.simulated = o.dongle.UsesSimulator();
          // Each board gets the file as it is when the board begins, read once.
          const FirmwareSnapshot snapshot(FirmwarePaths(o.files));
          outcome.fileSha256s = snapshot.Sha256s();
          FlashBoard(o, dialog, session, tracker, *report, outcome);
          // A board the stop cut short ends as the signal would have ended it.
          if (outcome.stopSignal) outcome.status = ExitStatusForSignal(outcome.stopSignal);
          std::string error;
          if (!session.SaveSimulatedFlash(error, board)) {
            recorder.CommandError(error);
            outcome.status = std::max(outcome.status, kExitFailed);
            if (outcome.reason.empty()) outcome.reason = error;
          }
          recorder.Record(outcome, board);
          report->Result(outcome);
          ++(outcome.status == kExitOk ? passed : failed);
          worst = std::max(worst, outcome.status);
          // Without a value for this board there is none for the next either.
          if (StopRequested() || outcome.stampRefused) break;
          notes.Waiting(BoardChange::kTakenAway);
          if (!WaitForBoardChange(BoardChange::kTakenAway, session.Simulator(), boxes)) break;
          notes.Waiting(BoardChange::kPutIn);
          if (!WaitForBoardChange(BoardChange::kPutIn, session.Simulator(), boxes)) break;
        }
        // Known only while the command runs: the stop is cleared when it ends.
        stoppedBy = StopSignal();
        return worst;
      });
  // Ctrl-C between two boards is how the loop ends: the boards say how it went.
  int status = sessionStatus;
  const bool stoppedBySignal = IsStopStatus(status);
  if (passed + failed > 0 && stoppedBySignal) status = worst;
  // A dongle that could not be set up ends the loop before its first board.
  if (passed + failed == 0) {
    FlashOutcome outcome;
    outcome.status = status;
    if (status == kExitNotConnected) outcome.phase = FlashPhase::kConnect;
    report->Result(outcome);
  }
  notes.Summary(status, passed, failed, stoppedBy == SIGINT);
  return status;
}

}  // namespace tolvik
