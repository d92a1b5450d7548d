// `tolvik erase`: the download's mass erase, without a file.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/BoardCommand.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "session/FlashOptions.h"

namespace tolvik {

// Registers `erase` with only the dongle, --json and --quiet options. No FILE is added, and the
// command kind is fixed to erase on the options before anything is parsed.
CommandAction AddEraseCommand(CLI::App& app, const TerminalTraits& terminal) {
  CLI::App* command =
      app.add_subcommand("erase", "connect, then erase the target's whole flash (a mass erase)");
  // Shared so that the parser's writes land in the same object the returned action reads later.
  auto o = std::make_shared<FlashOptions>();
  o->command = BoardCommand::kErase;
  AddDongleOptions(*command, o->dongle);
  command->add_flag("--json", o->json,
                    "one JSON object a line on stdout for each log line, message, progress "
                    "step and the result; nothing else on stdout");
  command->add_flag("-q,--quiet", o->quiet, "show only message boxes, errors and the result");
  command->footer(
      "The mass erase of the download: one erase command, five seconds while the target\n"
      "erases, then its answer; the log shows \"Mass Erasing ...\" and \"Mass Erasing ok\".\n"
      "Exit status: 0 the target confirmed the erase; 1 it did not; 2 the command line\n"
      "is wrong; 3 no dongle or target answered; 130, 143 or 129 stopped by Ctrl-C,\n"
      "SIGTERM or SIGHUP (the erase command under way still gets its answer; a second\n"
      "Ctrl-C ends at once).");
  // terminal is captured by value, so the action keeps its own copy. The erase runs through the
  // same board command that one-dongle flash uses.
  return [o, terminal] { return RunBoardCommand(*o, terminal); };
}

}  // namespace tolvik
