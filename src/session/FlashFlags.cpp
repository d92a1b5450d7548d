/*
 * Declares the download options that flash and plan share, and copies their values into the
 * project state. There the flags that say what not to do become 0/1 switches that say what to do.
 */
#include "session/FlashFlags.h"

#include <CLI/CLI.hpp>
#include <map>
#include <string>

#include "state/ProjectState.h"

namespace tolvik {

CLI::Option* AddChecksumOption(CLI::App& command, FlashFlags& flags) {
  // --checksum takes a word and stores its number, so "development" sets checksumSource to 1. The
  // empty description keeps the mapping's own text out of the help.
  const std::map<std::string, uint32_t> sources{{"calculated", 0}, {"development", 1}, {"file", 2}};
  return command
      .add_option("--checksum", flags.checksumSource,
                  "LIN: word at image offset 0x14: calculated, development or file")
      ->transform(CLI::CheckedTransformer(sources).description(""))
      ->type_name("calculated|development|file")
      ->default_str("calculated");
}

void AddFlashFlags(CLI::App& command, FlashFlags& flags) {
  command.add_flag("--mass-erase", flags.massErase, "erase the whole flash first");
  command.add_flag("--no-program", flags.noProgram,
                   "do not program (to compare the board with FILE, use tolvik verify)");
  command.add_flag("--no-verify", flags.noVerify, "do not verify");
  AddChecksumOption(command, flags);
  command.add_flag("--run", flags.run, "start the program after a successful download");
}

void ApplyFlashFlags(const FlashFlags& flags, ProjectState& state) {
  // --no-program gives programEnabled 0 and its absence gives 1; --no-verify sets verifyEnabled
  // the same way.
  state.massEraseEnabled = flags.massErase ? 1 : 0;
  state.programEnabled = flags.noProgram ? 0 : 1;
  state.verifyEnabled = flags.noVerify ? 0 : 1;
  state.checksumSource = flags.checksumSource;
}

}  // namespace tolvik
