#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "image/FirmwareSnapshot.h"
#include "session/BaseOption.h"
#include "session/DongleSession.h"
#include "session/FlashRun.h"
#include "state/ProjectState.h"
#include "station/BoardLoop.h"
#include "station/BoardRecord.h"
#include "station/GangFlash.h"
#include "station/StationOptions.h"
#include "station/StationParent.h"

namespace tolvik {

namespace {

int RunFlash(const FlashOptions& o, const TerminalTraits& terminal) {
  std::unique_ptr<FlashReport> report = MakeFlashReport(o, terminal);
  BoardRecorder recorder(o, *report);
  FlashTracker tracker(recorder);
  FlashOutput output(tracker, recorder);
  FlashOutcome outcome;
  outcome.simulated = o.dongle.UsesSimulator();
  // The file is read once: its check, its download and its record all see the same
  // bytes, whatever happens to it on the disk meanwhile.
  const FirmwareSnapshot snapshot(o.file);
  outcome.fileSha256 = snapshot.Sha256();
  // Settled before any dongle is opened: what kind of file FILE is and --base, and
  // whether the board log can take the board's line.
  std::optional<std::string> refusal = BaseOptionMismatch(o.file, o.flags.binaryBase);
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

}  // namespace

CommandAction AddFlashCommand(CLI::App& app, const TerminalTraits& terminal,
                              const std::vector<std::string>& arguments) {
  CLI::App* command = app.add_subcommand(
      "flash", "connect, then erase, program and verify the target's flash with FILE");
  auto o = std::make_shared<FlashOptions>();
  // Checked as `info` and `plan` check it, with the same messages.
  command
      ->add_option("FILE", o->file,
                   "firmware: Intel HEX, ELF, S-records or (with --base) raw binary")
      ->required();
  AddDongleOptions(*command, o->dongle, DongleCount::kOneOrMore);
  AddFlashFlags(*command, o->flags);
  command->get_option("--checksum")->each([o](const std::string&) { o->checksumGiven = true; });
  AddStationOptions(*command, *o);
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
      "the flash); 3 no dongle or target answered; 130, 143 or 129 stopped by Ctrl-C,\n"
      "SIGTERM or SIGHUP between two requests (a second Ctrl-C ends at once).\n"
      "With --no-verify (I2C only) the result line ends in \"(not verified)\".\n"
      "Several dongles (--serial repeated, --all, --sim-dongles N) are flashed at once, one\n"
      "worker process each, and end with a table; the status is then the highest of a\n"
      "board's.");
  return [o, terminal, arguments] {
    // The word at offset 0x14 is a LIN matter: the I2C download never writes it.
    if (o->checksumGiven && o->dongle.Variant() != kLinVariant) {
      std::cerr << "tolvik: --checksum applies to the LIN variant only (--variant lin)"
                << std::endl;
      return kExitUsage;
    }
    // The LIN download verifies whatever is asked, unless a mass erase is all it
    // does: an option it cannot honour is refused rather than ignored.
    const FlashFlags& f = o->flags;
    if (f.noVerify && o->dongle.Variant() == kLinVariant && !(f.massErase && f.noProgram)) {
      std::cerr << "tolvik: the LIN download always verifies; --no-verify applies to it only "
                   "with --mass-erase --no-program (a mass erase alone)"
                << std::endl;
      return kExitUsage;
    }
    // A worker of a station stops when the station goes away.
    FollowStationParent();
    if (DrivesSeveralDongles(*o)) return RunGangFlash(*o, arguments, terminal);
    FlashOptions one = *o;
    if (!one.dongle.serials.empty()) one.dongle.serial = one.dongle.serials.front();
    return one.repeat ? RunBoardLoop(one, terminal) : RunFlash(one, terminal);
  };
}

}  // namespace tolvik
