/*
 * Registers `flash`, binding FILE, the dongle, flash, station and stamp options to one shared
 * FlashOptions that the returned action reads. The action first refuses with exit 2 what the
 * parser alone cannot judge: the firmware files, --checksum outside LIN, --no-verify on a LIN
 * download that programs, and the stamp settings. It then picks the run. Several dongles go to the
 * gang flash, which receives the stored command line; otherwise one dongle is flashed once, or
 * repeatedly through the board loop.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/BoardCommand.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/StationParent.h"
#include "platform/VisibleText.h"
#include "session/DongleSession.h"
#include "session/FirmwareArguments.h"
#include "session/FlashRun.h"
#include "state/ProjectState.h"
#include "station/BoardLoop.h"
#include "station/BoardRecord.h"
#include "station/GangFlash.h"
#include "station/HandedValue.h"
#include "station/StationOptions.h"

namespace tolvik {

CommandAction AddFlashCommand(CLI::App& app, const TerminalTraits& terminal,
                              const std::vector<std::string>& arguments) {
  CLI::App* command = app.add_subcommand(
      "flash", "connect, then erase, program and verify the target's flash with FILE");
  auto o = std::make_shared<FlashOptions>();
  // Checked as `info` and `plan` check it, with the same messages.
  AddFirmwareArguments(*command, o->firmware);
  // An empty group name keeps this option out of the help.
  command->add_option(kStandardInputCopyOption, o->standardInputCopy)->group("");
  AddDongleOptions(*command, o->dongle, DongleOptionsFor::kStation);
  AddFlashFlags(*command, o->flags);
  // Notes that --checksum appeared at all, so the LIN-only check below refuses it even when the
  // value given equals the default.
  command->get_option("--checksum")->each([o](const std::string&) { o->checksumGiven = true; });
  AddStationOptions(*command, *o);
  AddStampOptions(*command, o->stampOptions, StampUse::kFlash);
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
      "board's.\n"
      "With --stamp each board gets its own value, taken from the counter or list once\n"
      "the board has answered and on the disk before its erase; a board that fails keeps\n"
      "its value spent. No value left, or a counter or list that cannot be read, locked or\n"
      "written: exit 2 before anything is erased.");
  // arguments is captured by reference, which is why it must outlive the action. command is kept
  // so that FILE can be settled after parsing.
  return [o, command, terminal, &arguments] {
    if (const auto problem =
            SettleFirmwareFiles(*command, o->firmware, o->files, o->standardInputCopy)) {
      std::cerr << "tolvik flash: " << VisibleLines(*problem) << std::endl;
      return kExitUsage;
    }
    // The word at offset 0x14 is a LIN matter: the I2C download never writes it.
    if (o->checksumGiven && o->dongle.Variant() != kLinVariant) {
      std::cerr << "tolvik: --checksum applies to the LIN variant only (--variant lin)"
                << std::endl;
      return kExitUsage;
    }
    // The LIN download verifies whatever is asked, unless a mass erase is all it
    // does: an option it cannot honour is refused rather than ignored.
    const FlashFlags& f = o->flags;
    // For LIN, `--mass-erase --no-program --no-verify` passes this check, while `--no-verify`
    // alone, or with `--mass-erase` but still programming, is refused.
    if (f.noVerify && o->dongle.Variant() == kLinVariant && !(f.massErase && f.noProgram)) {
      std::cerr << "tolvik: the LIN download always verifies; --no-verify applies to it only "
                   "with --mass-erase --no-program (a mass erase alone)"
                << std::endl;
      return kExitUsage;
    }
    // Settled after the option checks and before any board run begins, so a stamp problem ends
    // with exit 2 before anything is erased.
    if (const auto problem = SettleStamp(o->stampOptions, StampUse::kFlash, o->stamp)) {
      std::cerr << "tolvik flash: " << *problem << std::endl;
      return kExitUsage;
    }
    // A worker of a station asks its station for each board's value.
    if (o->stampOptions.fromStation && o->stamp.place) {
      o->stamp.source = std::make_shared<HandedValue>();
    }
    // A worker of a station stops when the station goes away.
    FollowStationParent();
    if (DrivesSeveralDongles(*o)) return RunGangFlash(*o, arguments, terminal);
    // A copy is adjusted so the shared options stay as parsed. The first serial in the list
    // becomes the one the single-dongle run uses, and an empty list leaves --serial's own value.
    FlashOptions one = *o;
    if (!one.dongle.serials.empty()) one.dongle.serial = one.dongle.serials.front();
    // With repeat set, the board loop runs one board after another; without it, exactly one board
    // is flashed.
    return one.repeat ? RunBoardLoop(one, terminal) : RunBoardCommand(one, terminal);
  };
}

}  // namespace tolvik
