// `tolvik verify FILE`: does the board hold this file? Start, then only the verify
// of the download; nothing is erased or written.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/BoardCommand.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/VisibleText.h"
#include "session/FirmwareArguments.h"
#include "session/FlashOptions.h"
#include "state/ProjectState.h"

namespace tolvik {

// Registers the "verify" subcommand on `app` and returns the action to run after parsing. Every
// option writes into one shared FlashOptions, which the returned lambda also holds, so the values
// outlive this call and are read only once parsing has filled them.
CommandAction AddVerifyCommand(CLI::App& app, const TerminalTraits& terminal) {
  CLI::App* command = app.add_subcommand(
      "verify", "connect, then compare the target's flash with FILE; nothing is erased or written");
  auto o = std::make_shared<FlashOptions>();
  o->command = BoardCommand::kVerify;
  AddFirmwareArguments(*command, o->firmware);
  AddDongleOptions(*command, o->dongle);
  // The `each` callback runs for each value given, so checksumGiven records that --checksum
  // appeared at all, even when its value matches the default.
  AddChecksumOption(*command, o->flags)
      ->description(
          "LIN: the word the target should hold at image offset 0x14, as flash wrote it: "
          "calculated, development or file")
      ->each([o](const std::string&) { o->checksumGiven = true; });
  AddStampOptions(*command, o->stampOptions, StampUse::kVerify);
  command->add_flag("--json", o->json,
                    "one JSON object a line on stdout for each log line, message, progress "
                    "step and the result; nothing else on stdout");
  command->add_flag("-q,--quiet", o->quiet, "show only message boxes, errors and the result");
  command->footer(
      "I2C sends every packet of FILE again as the download's verify does and stops at\n"
      "the first the target refuses; LIN compares the sum of every page FILE uses, page 0\n"
      "with the checksum word the target should hold (--checksum). Pages FILE does not\n"
      "use are not compared. The last line says \"verified N bytes in T s: the board\n"
      "holds the file\" or names the first page or packet that differs.\n"
      "Exit status: 0 the board holds FILE; 1 it differs, or the verify failed;\n"
      "2 the command line is wrong, or FILE is refused as `flash` would refuse it;\n"
      "3 no dongle or target answered; 130, 143 or 129 stopped by Ctrl-C, SIGTERM or\n"
      "SIGHUP between two requests (a second Ctrl-C ends at once).\n"
      "With --stamp ADDR:SIZE --stamp-value V the board is compared with FILE plus the\n"
      "value V placed there as flash --stamp places a board's own value.");
  // The checks run in order: the files first, then --checksum against the variant, then the stamp.
  // Only when all of them pass does RunBoardCommand reach the dongle, so a wrong command line
  // never touches the board.
  return [o, command, terminal] {
    if (const auto problem = SettleFirmwareFiles(*command, o->firmware, o->files)) {
      std::cerr << "tolvik verify: " << VisibleLines(*problem) << std::endl;
      return kExitUsage;
    }
    // The word at offset 0x14 is a LIN matter: the I2C download never writes it.
    if (o->checksumGiven && o->dongle.Variant() != kLinVariant) {
      // --checksum with any variant other than LIN is refused as usage, whatever its value.
      std::cerr << "tolvik verify: --checksum applies to the LIN variant only (--variant lin)"
                << std::endl;
      return kExitUsage;
    }
    if (const auto problem = SettleStamp(o->stampOptions, StampUse::kVerify, o->stamp)) {
      std::cerr << "tolvik verify: " << *problem << std::endl;
      return kExitUsage;
    }
    // The board command's own status becomes the exit status.
    return RunBoardCommand(*o, terminal);
  };
}

}  // namespace tolvik
