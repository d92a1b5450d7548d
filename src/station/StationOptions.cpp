/*
 * Adds the production-line options to the flash command and decides, from the parsed options,
 * whether more than one dongle is to be driven at once.
 */
#include "station/StationOptions.h"

#include <CLI/CLI.hpp>

#include "session/FlashOptions.h"

namespace tolvik {

namespace {
// More boards than a shift brings would be a mistake on the command line.
constexpr uint32_t kMostSimulatedBoards = 1000;
}  // namespace

void AddStationOptions(CLI::App& command, FlashOptions& o) {
  command.add_flag("--all", o.all,
                   "flash through every adapter that answers as the variant's dongle, at once");
  command
      .add_option("--log", o.logFile,
                  "append one JSON line per board to FILE: time, dongle, target, file and "
                  "its SHA-256, bytes, result")
      ->type_name("FILE");
  CLI::Option* repeat = command.add_flag(
      "--repeat", o.repeat,
      "after each board wait for it to be taken away and the next one put in, and flash "
      "again, until Ctrl-C");
  // The range, 1 to kMostSimulatedBoards, is checked with its own help text blanked. --sim-boards
  // is refused without --repeat, and giving it sets simOptionGiven.
  command
      .add_option("--sim-boards", o.dongle.simBoards,
                  "with --repeat: boards (1 to 1000) brought one after another to each simulated "
                  "dongle; the loop ends after the last")
      ->type_name("N")
      ->check(CLI::Range(1u, kMostSimulatedBoards).description(""))
      ->needs(repeat)
      ->each([&o](const std::string&) { o.dongle.simOptionGiven = true; })
      ->group("Simulator");
}

bool DrivesSeveralDongles(const FlashOptions& o) {
  if (o.all || o.dongle.serials.size() > 1) return true;
  // Simulated dongles count only when no --serial is given. For example, --sim-dongles 3 with one
  // --serial gives false, since one serial is not more than one and the list is not empty.
  return o.dongle.UsesSimulator() && o.dongle.simDongles > 1 && o.dongle.serials.empty();
}

}  // namespace tolvik
