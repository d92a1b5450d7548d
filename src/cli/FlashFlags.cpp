/*
 * Registers the download flags on a command, copies them into the project state, and checks a
 * loaded file's last address against the limit for its variant. AddFlashFlags binds each flag to a
 * FlashFlags field during parsing. ApplyFlashFlags must run after parsing, because that is when it
 * turns the two negative flags into enable values of 1 or 0.
 */
#include "cli/FlashFlags.h"

#include <CLI/CLI.hpp>
#include <map>
#include <string>

#include "state/ProjectState.h"

namespace tolvik {

namespace {
// Highest address a download accepts, as the sequences check it before programming.
constexpr uint32_t kI2cLastAddress = 0x0F7FF;
constexpr uint32_t kLinSmallFlashLastAddress = 0x877FF;
constexpr uint32_t kLinLargeFlashLastAddress = 0x977FF;
}  // namespace

void AddFlashFlags(CLI::App& command, FlashFlags& flags) {
  command.add_flag("--mass-erase", flags.massErase, "erase the whole flash first");
  command.add_flag("--no-program", flags.noProgram, "do not program");
  command.add_flag("--no-verify", flags.noVerify, "do not verify");
  // The checksum names are stored as 0, 1 or 2 through the transformer, and a name not in the map
  // is refused by the parser.
  const std::map<std::string, uint32_t> sources{{"calculated", 0}, {"development", 1}, {"file", 2}};
  command
      .add_option("--checksum", flags.checksumSource,
                  "LIN: word at image offset 0x14: calculated, development or file")
      ->transform(CLI::CheckedTransformer(sources))
      ->default_str("calculated");
  command.add_flag("--run", flags.run, "start the program after a successful download");
}

void ApplyFlashFlags(const FlashFlags& flags, ProjectState& state) {
  state.massEraseEnabled = flags.massErase ? 1 : 0;
  state.programEnabled = flags.noProgram ? 0 : 1;
  state.verifyEnabled = flags.noVerify ? 0 : 1;
  state.checksumSource = flags.checksumSource;
}

// I2C is judged by one limit and LIN by its flash size, so a LIN last address of 0x877FF passes on
// small flash and 0x87800 exceeds it. A LIN largeFlash other than 0 or 1 is never judged too
// large.
bool FileExceedsFlash(const ProjectState& s) {
  if (s.linVariant != kLinVariant) return s.lastAddress > kI2cLastAddress;
  if (s.largeFlash == 0) return s.lastAddress > kLinSmallFlashLastAddress;
  if (s.largeFlash == 1) return s.lastAddress > kLinLargeFlashLastAddress;
  return false;
}

}  // namespace tolvik
