#pragma once
#include <cstdint>
#include <optional>

namespace CLI {
class App;
class Option;
}

namespace tolvik {

class ProjectState;

// The options of a download that `flash` and `plan` share.
struct FlashFlags {
  bool massErase = false;
  bool noProgram = false;
  bool noVerify = false;
  uint32_t checksumSource = 0;  // 0 calculated, 1 development, 2 the file's own
  bool run = false;
};

void AddFlashFlags(CLI::App& command, FlashFlags& flags);
// Only --checksum, for the verify alone: the word the target should hold at 0x14.
CLI::Option* AddChecksumOption(CLI::App& command, FlashFlags& flags);

// The download options of the window's configuration, as the flags set them.
void ApplyFlashFlags(const FlashFlags& flags, ProjectState& state);

}  // namespace tolvik
