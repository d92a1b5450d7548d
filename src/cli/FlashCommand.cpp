#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/BaseOption.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/DongleCommand.h"
#include "cli/DongleSession.h"
#include "cli/FileLoad.h"
#include "cli/FailureReason.h"
#include "cli/FlashFlags.h"
#include "cli/FlashTracker.h"
#include "cli/JsonReport.h"
#include "cli/TerminalReport.h"
#include "cli/TrackingView.h"
#include "platform/Clock.h"
#include "platform/StopRequest.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

constexpr double kSecondsPerMs = 0.001;

struct FlashOptions {
  DongleOptions dongle;
  std::string file;
  FlashFlags flags;
  bool json = false;
  bool quiet = false;
  bool checksumGiven = false;
};

// The flash's window and output: what the core shows goes through the tracker to
// the report.
class FlashOutput final : public CommandOutput {
 public:
  FlashOutput(FlashTracker& tracker, FlashReport& report)
      : tracker_(tracker), report_(report), view_(tracker) {}
  DialogView& View() override { return view_; }
  void MessageBox(const std::string& cp1252) override { tracker_.OnMessageBox(cp1252); }
  void CommandError(const std::string& utf8) override { report_.CommandError(utf8); }
  void ModeledTime(double seconds) override { modeledSeconds = seconds; }

  std::optional<double> modeledSeconds;

 private:
  FlashTracker& tracker_;
  FlashReport& report_;
  TrackingView view_;
};

// A failed download is the file's fault when the download's own check refused it
// (a refused file leaves no bytes loaded); its box has said why.
bool FileRefusedByTheDownload() { return projectState.hexByteCount == 0; }

// The same check the download makes, before the dongle is opened: a file that
// cannot be downloaded faithfully never gets as far as a connect.
bool FileAccepted(const FlashOptions& o, FlashReport& report) {
  ProjectState& s = projectState;
  const uint8_t variant = o.dongle.Variant();
  ApplyFlashFlags(o.flags, s);
  // A simulated target's flash size is known beforehand. Real hardware names its
  // model only at Start; the download checks the smaller flash again then, still
  // before the first erase.
  if (variant == kLinVariant && o.dongle.UsesSimulator()) {
    s.largeFlash = o.dongle.simCpu == "5510" ? 0 : 1;
  }
  s.hexFilePath = o.file;
  const FileCheckOutput output{[&report](const std::string& cp1252) { report.MessageBox(cp1252); },
                               [&report](const std::string& utf8) { report.CommandError(utf8); }};
  return CheckFileBeforeDownload(variant, output, /*showBoxesOfAcceptedFile=*/false);
}

// The I2C download without erase, programming or verify loads the file and sends
// nothing: it did what it was asked, though the sequence reports no success.
bool AskedForNothing(const ProjectState& s) {
  return s.linVariant != kLinVariant && s.massEraseEnabled != 1 && s.programEnabled != 1 &&
         s.verifyEnabled != 1;
}

// A failed Start or Run names its reason on stderr, unless a stop cut it short.
int Failure(FlashReport& report, const std::string& reason, int status) {
  if (!StopRequested()) report.CommandError(reason);
  return status;
}

// Start, Flash and, when asked, Run, as the window's buttons do them. Fills in the
// outcome's phase and, after a good download, its bytes and time.
int Flash(const FlashOptions& o, DownloaderDialog& dialog, FlashTracker& tracker,
          FlashReport& report, FlashOutcome& outcome) {
  ProjectState& s = projectState;
  s.hexFilePath = o.file;
  ApplyFlashFlags(o.flags, s);

  tracker.Begin(FlashPhase::kConnect);
  if (!dialog.OnStart()) return Failure(report, ConnectFailureReason(), kExitNotConnected);

  tracker.Begin(FlashPhase::kLoad);
  const uint32_t startMs = ActiveClock().TickMs();
  const int downloaded = dialog.OnFlash();
  const uint32_t elapsedMs = ActiveClock().TickMs() - startMs;
  if (!downloaded && FileRefusedByTheDownload()) {
    outcome.phase = FlashPhase::kLoad;
    return kExitUsage;
  }
  if (!downloaded && !AskedForNothing(s)) return kExitFailed;
  tracker.CompletePhase();
  outcome.bytesWritten = s.programEnabled == 1 ? s.hexByteCount : 0;
  outcome.seconds = elapsedMs * kSecondsPerMs;

  // A program that did not download completely is never started.
  if (o.flags.run) {
    tracker.Begin(FlashPhase::kRun);
    if (!dialog.OnRun()) return Failure(report, RunFailureReason(), kExitFailed);
    tracker.CompletePhase();
  }
  return kExitOk;
}

int RunFlash(const FlashOptions& o, const TerminalTraits& terminal) {
  // The word at offset 0x14 is a LIN matter: the I2C download never writes it.
  if (o.checksumGiven && o.dongle.Variant() != kLinVariant) {
    std::cerr << "tolvik: --checksum applies to the LIN variant only (--variant lin)" << std::endl;
    return kExitUsage;
  }
  std::unique_ptr<FlashReport> report;
  if (o.json) {
    report = std::make_unique<JsonReport>(std::cout);
  } else {
    report = std::make_unique<TerminalReport>(std::cout, std::cerr, terminal, o.quiet);
  }
  FlashTracker tracker(*report);
  FlashOutput output(tracker, *report);
  FlashOutcome outcome;
  outcome.simulated = o.dongle.UsesSimulator();
  // Settled before any dongle is opened: what kind of file FILE is and --base.
  if (const auto mismatch = BaseOptionMismatch(o.file, o.flags.binaryBase)) {
    report->CommandError(*mismatch);
    outcome.status = kExitUsage;
    report->Result(outcome);
    return outcome.status;
  }
  bool connecting = false;
  int downloadStatus = kExitOk;
  outcome.status =
      RunDongleCommand(o.dongle, output, [&](DownloaderDialog& dialog, DongleSession& session) {
        connecting = true;
        // Judged before Start opens the dongle; the simulator still writes its
        // untouched flash where --sim-flash-out asks.
        if (!FileAccepted(o, *report)) {
          outcome.phase = FlashPhase::kLoad;
          return downloadStatus = kExitUsage;
        }
        tracker.CountRequestsOn(session.Requests());
        const int status = Flash(o, dialog, tracker, *report, outcome);
        if (!outcome.phase) outcome.phase = tracker.Phase();
        if (status != kExitOk) outcome.stopSignal = StopSignal();
        tracker.Stop();
        downloadStatus = status;
        return status;
      });
  // The download went well, an output file the options asked for did not.
  outcome.outputFailed = connecting && downloadStatus == kExitOk && outcome.status != kExitOk;
  // A dongle that could not even be set up fails the connect.
  if (!connecting && outcome.status == kExitNotConnected) outcome.phase = FlashPhase::kConnect;
  outcome.phases = tracker.Figures();
  outcome.modeledSeconds = output.modeledSeconds;
  report->Result(outcome);
  return outcome.status;
}

}  // namespace

CommandAction AddFlashCommand(CLI::App& app, const TerminalTraits& terminal) {
  CLI::App* command = app.add_subcommand(
      "flash", "connect, then erase, program and verify the target's flash with FILE");
  auto o = std::make_shared<FlashOptions>();
  // Checked as `info` and `plan` check it, with the same messages.
  command
      ->add_option("FILE", o->file,
                   "firmware: Intel HEX, ELF, S-records or (with --base) raw binary")
      ->required();
  AddDongleOptions(*command, o->dongle);
  AddFlashFlags(*command, o->flags);
  command->get_option("--checksum")->each([o](const std::string&) { o->checksumGiven = true; });
  command->add_flag("--json", o->json,
                    "one JSON object a line on stdout for each log line, message, progress "
                    "step and the result; nothing else on stdout");
  command->add_flag("-q,--quiet", o->quiet, "show only message boxes, errors and the result");
  command->footer(
      "Log lines go to stdout, message boxes to stderr as \"tolvik: TEXT\", progress and the\n"
      "result line to stderr: \"flashed N bytes in T s (R kB/s)\" or \"failed during PHASE\n"
      "(exit N)\".\n"
      "Exit status: 0 flashed (and started with --run); 1 a download or run failed;\n"
      "2 the command line is wrong, or FILE is refused before the dongle is opened (it\n"
      "cannot be read, has a bad line, named by its number, holds no data or lies outside\n"
      "the flash); 3 no dongle or target answered; 130 or 143 stopped by Ctrl-C or\n"
      "SIGTERM between two requests (a second Ctrl-C ends at once).");
  return [o, terminal] { return RunFlash(*o, terminal); };
}

}  // namespace tolvik
