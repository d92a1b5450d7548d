#include "session/FlashRun.h"

#include <iostream>

#include "platform/Clock.h"
#include "platform/StopRequest.h"
#include "report/JsonReport.h"
#include "report/Terminal.h"
#include "report/TerminalReport.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/FailureReason.h"
#include "session/FileLoad.h"
#include "stamp/StampValue.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

constexpr double kSecondsPerMs = 0.001;

// A failed download is the file's fault when the download's own check refused it
// (a refused file leaves no bytes loaded); its box has said why.
bool FileRefusedByTheDownload() { return projectState.hexByteCount == 0; }

}  // namespace

bool CheckFlashFile(const FlashOptions& o, const FileCheckOutput& output) {
  ProjectState& s = projectState;
  const uint8_t variant = o.dongle.Variant();
  ApplyFlashFlags(o.flags, s);
  // A simulated target's flash size is known beforehand. Real hardware names its
  // model only at Start; the download checks the smaller flash again then, still
  // before the first erase.
  if (variant == kLinVariant && o.dongle.UsesSimulator()) {
    s.largeFlash = o.dongle.simCpu == "5510" ? 0 : 1;
  }
  SetFirmwareFiles(s, o.files);
  // Where the stamp goes is judged now, before any value is spent on it; the value
  // itself does not change the verdict, so a stand-in of its size is placed.
  s.stampBytes.clear();
  if (o.stamp.place) {
    s.stampAddress = o.stamp.place->address;
    s.stampBytes.assign(o.stamp.place->size, 0);
  }
  return CheckFileBeforeDownload(variant, output, /*showBoxesOfAcceptedFile=*/false);
}

namespace {

// The same check the download makes, before the dongle is opened: a file that
// cannot be downloaded faithfully never gets as far as a connect.
bool FileAccepted(const FlashOptions& o, FlashReport& report, FlashOutcome& outcome) {
  const FileCheckOutput output{[&report](const std::string& cp1252) { report.MessageBox(cp1252); },
                               [&report, &outcome](const std::string& utf8) {
                                 report.CommandError(utf8);
                                 outcome.reason = utf8;
                               }};
  return CheckFlashFile(o, output);
}

// The I2C download without erase, programming or verify loads the file and sends
// nothing: it did what it was asked, though the sequence reports no success.
bool AskedForNothing(const ProjectState& s) {
  return s.linVariant != kLinVariant && s.massEraseEnabled != 1 && s.programEnabled != 1 &&
         s.verifyEnabled != 1;
}

// A failed Start, download or Run names its reason on stderr and in the result,
// unless a stop cut it short.
int Failure(FlashReport& report, FlashOutcome& outcome, const std::string& reason, int status) {
  if (!StopRequested()) {
    report.CommandError(reason);
    outcome.reason = reason;
  }
  return status;
}

// The board's own value, taken after Start has found the board and before
// anything of the download goes to it: on the disk as spent before the first erase,
// so a board that fails from here on keeps it, and no other board is given it.
bool TakeStamp(const FlashOptions& o, FlashReport& report, FlashOutcome& outcome) {
  ProjectState& s = projectState;
  s.stampBytes.clear();
  if (!o.stamp.place) return true;
  const StampTake take = o.stamp.source->Take();
  if (!take.value) {
    outcome.phase = FlashPhase::kLoad;
    outcome.stampRefused = true;
    Failure(report, outcome, take.error, kExitUsage);
    return false;
  }
  outcome.stamp = StampText(*o.stamp.place, *take.value);
  std::string error;
  const std::optional<std::vector<uint8_t>> bytes = StampBytes(*o.stamp.place, *take.value, error);
  if (!bytes) {
    outcome.phase = FlashPhase::kLoad;
    Failure(report, outcome, "stamp " + *outcome.stamp + ": " + error, kExitUsage);
    return false;
  }
  s.stampAddress = o.stamp.place->address;
  s.stampBytes = *bytes;
  return true;
}

// `tolvik verify`: the download's verify alone.
int VerifyAlone(DownloaderDialog& dialog, FlashTracker& tracker, FlashOutcome& outcome) {
  tracker.Begin(FlashPhase::kLoad);
  const uint32_t startMs = ActiveClock().TickMs();
  const VerifyOnlyOutcome verified = dialog.OnVerifyOnly();
  outcome.seconds = (ActiveClock().TickMs() - startMs) * kSecondsPerMs;
  switch (verified.result) {
    case VerifyOnlyOutcome::Result::kMatches:
      tracker.CompletePhase();
      return kExitOk;
    case VerifyOnlyOutcome::Result::kFileRefused:
      outcome.phase = FlashPhase::kLoad;
      return kExitUsage;
    case VerifyOnlyOutcome::Result::kDiffers:
      outcome.difference = FlashDifference{verified.first, verified.end, verified.page};
      return kExitFailed;
    case VerifyOnlyOutcome::Result::kFailed:
      break;
  }
  return kExitFailed;
}

// `tolvik erase`: the download's mass erase alone, without a file.
int EraseAlone(DownloaderDialog& dialog, FlashTracker& tracker, FlashOutcome& outcome) {
  const uint32_t startMs = ActiveClock().TickMs();
  const int erased = dialog.OnMassEraseOnly();
  outcome.seconds = (ActiveClock().TickMs() - startMs) * kSecondsPerMs;
  if (!erased) return kExitFailed;
  tracker.CompletePhase();
  return kExitOk;
}

int Flash(const FlashOptions& o, DownloaderDialog& dialog, FlashTracker& tracker,
          FlashReport& report, FlashOutcome& outcome) {
  ProjectState& s = projectState;
  SetFirmwareFiles(s, o.files);
  ApplyFlashFlags(o.flags, s);
  // The answer that ends a failed download names its reason; one of an earlier
  // board must not.
  s.lastDongleReply = 0;

  tracker.Begin(FlashPhase::kConnect);
  if (!dialog.OnStart()) {
    return Failure(report, outcome, ConnectFailureReason(o.dongle.UsesSimulator()),
                   kExitNotConnected);
  }
  // A stop asked for while connecting ends the command here, before the flash is
  // touched.
  if (StopRequested()) return kExitFailed;
  if (o.command == BoardCommand::kErase) return EraseAlone(dialog, tracker, outcome);
  if (!TakeStamp(o, report, outcome)) return kExitUsage;
  if (o.command == BoardCommand::kVerify) return VerifyAlone(dialog, tracker, outcome);

  tracker.Begin(FlashPhase::kLoad);
  const uint32_t startMs = ActiveClock().TickMs();
  const int downloaded = dialog.OnFlash();
  const uint32_t elapsedMs = ActiveClock().TickMs() - startMs;
  if (!downloaded && FileRefusedByTheDownload()) {
    outcome.phase = FlashPhase::kLoad;
    return kExitUsage;
  }
  // The window's "   Failure: " line stays as it is; an answer that was no
  // acknowledge leaves it empty, so the command says what it was.
  if (!downloaded && !AskedForNothing(s)) {
    return Failure(report, outcome, DownloadFailureReason(), kExitFailed);
  }
  tracker.CompletePhase();
  outcome.bytesWritten = s.programEnabled == 1 ? s.hexByteCount : 0;
  // The LIN download always verifies; the I2C one as asked.
  outcome.verified = s.linVariant == kLinVariant || s.verifyEnabled == 1;
  outcome.seconds = elapsedMs * kSecondsPerMs;

  // A program that did not download completely is never started, nor after a stop.
  if (StopRequested()) return kExitFailed;
  if (o.flags.run) {
    tracker.Begin(FlashPhase::kRun);
    if (!dialog.OnRun()) return Failure(report, outcome, RunFailureReason(), kExitFailed);
    tracker.CompletePhase();
  }
  return kExitOk;
}

}  // namespace

std::unique_ptr<FlashReport> MakeFlashReport(const FlashOptions& o,
                                             const TerminalTraits& terminal) {
  if (o.json) return std::make_unique<JsonReport>(std::cout);
  return std::make_unique<TerminalReport>(std::cout, std::cerr, terminal, o.quiet);
}

int FlashBoard(const FlashOptions& o, DownloaderDialog& dialog, DongleSession& session,
               FlashTracker& tracker, FlashReport& report, FlashOutcome& outcome) {
  outcome.command = o.command;
  // Judged before Start opens the dongle; the simulator still writes its untouched
  // flash where --sim-flash-out asks. The erase alone takes no file.
  if (o.command != BoardCommand::kErase && !FileAccepted(o, report, outcome)) {
    outcome.phase = FlashPhase::kLoad;
    outcome.status = kExitUsage;
    outcome.phases = tracker.Figures();
    return outcome.status;
  }
  tracker.CountRequestsOn(session.Requests());
  outcome.status = Flash(o, dialog, tracker, report, outcome);
  // A stop is named by the phase it was asked for in, not by the one whose first
  // request it refused.
  tracker.NoticeStop();
  if (!outcome.phase && outcome.status != kExitOk) outcome.phase = tracker.StoppedIn();
  if (!outcome.phase) outcome.phase = tracker.Phase();
  if (outcome.status != kExitOk) outcome.stopSignal = StopSignal();
  if (outcome.stopSignal != 0) outcome.reason = StoppedReason(outcome.stopSignal);
  tracker.Stop();
  outcome.phases = tracker.Figures();
  return outcome.status;
}

}  // namespace tolvik
