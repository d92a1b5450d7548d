// `tolvik stamp init FILE --first N`: a new counter for a production line's stamps.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/NewFile.h"
#include "session/ExitStatus.h"
#include "stamp/CounterFile.h"

namespace tolvik {

namespace {

// `lastGiven` records whether --last appeared, since 0 is itself a possible last value.
struct StampCommandOptions {
  std::string action;
  std::string file;
  uint64_t first = 0;
  uint64_t step = 1;
  uint64_t last = 0;
  bool lastGiven = false;
};

}  // namespace

CommandAction AddStampCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "stamp", "make a counter for the boards' own values of flash --stamp: stamp init FILE");
  command->footer(
      "The counter is a small text file: \"next N\", \"step S\" and \"last M\", one a line.\n"
      "flash --stamp-counter FILE takes next for each board and writes next + step back\n"
      "to the disk before the board is erased; a board that fails keeps its value spent.\n"
      "A power cut may skip a value, never gives one twice. An existing FILE is never\n"
      "replaced: starting a counter again could give values twice.\n"
      "Exit status: 0 made; 2 the command line is wrong, or FILE exists or cannot be written.");
  auto o = std::make_shared<StampCommandOptions>();
  command->add_option("ACTION", o->action, "init: make a new counter FILE")
      ->required()
      ->check(CLI::IsMember({"init"}));
  command->add_option("FILE", o->file, "the counter file to make")->required();
  command->add_option("--first", o->first, "the first board's value")->required();
  command->add_option("--step", o->step, "added for each board (at least 1)")
      ->capture_default_str();
  // The callback runs for each given --last, which is how its presence is known.
  command->add_option("--last", o->last, "the last value allowed (default: none)")
      ->each([o](const std::string&) { o->lastGiven = true; });
  return [o] {
    Counter counter;
    counter.next = o->first;
    counter.step = o->step;
    // Without --last the limit is UINT64_MAX - step. Since next never exceeds it, next + step
    // cannot wrap: with step 1 the limit is UINT64_MAX - 1.
    counter.last = o->lastGiven ? o->last : UINT64_MAX - o->step;
    std::string error;
    // Judged as a take will judge it, so that a counter made is a counter taken from.
    if (!ParseCounter(CounterText(counter), error)) {
      std::cerr << "tolvik stamp: " << error << std::endl;
      return kExitUsage;
    }
    // A counter with no value left, as when --first is past --last, is refused before any file is
    // made.
    if (counter.Exhausted()) {
      std::cerr << "tolvik stamp: --first is past --last: no value to give" << std::endl;
      return kExitUsage;
    }
    // Creates FILE as a new file. A failure, including an existing FILE as the footer states, is
    // reported with usage status.
    if (!CreateNewFileDurably(o->file, CounterText(counter), error)) {
      std::cerr << "tolvik stamp: " << error << std::endl;
      return kExitUsage;
    }
    return kExitOk;
  };
}

}  // namespace tolvik
