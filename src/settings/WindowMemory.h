#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvik {

// What a desktop program remembers for its user besides the settings file: the
// window's place and size, and the firmware files used last. It lives in a text
// file of its own beside the settings file, one "key=value" a line, so the binary
// settings file keeps its layout, a person can read and mend it, and a line this
// version does not know (or a damaged one) is skipped rather than spoiling the rest.
//
//   # dormex: window place and the files used last, most recent first
//   geometry=120,80,810,470
//   recent=/home/me/firmware/board.hex
struct WindowMemory {
  struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  std::optional<Geometry> geometry;
  // Paths in the file system's bytes, most recent first, without repeats.
  std::vector<std::string> recentFiles;
};

// How many recent files are kept.
inline constexpr size_t kRecentFilesKept = 8;

// "dormex-window.conf" or "velkan-window.conf" in the folder of `settingsPath`:
// named by program, since a portable install keeps both programs' files in one folder.
std::string WindowMemoryPathFor(const std::string& settingsPath, uint8_t variant);

// Reads the file at `path`; a missing or unreadable file remembers nothing.
WindowMemory LoadWindowMemory(const std::string& path);
// Writes it whole (the old file stays intact when that fails). Returns 1 on success.
int SaveWindowMemory(const std::string& path, const WindowMemory& memory, uint8_t variant);

// Puts `path` first in the recent files, dropping an older mention of it and what
// lies beyond the kept number. A path holding a line break cannot be kept.
void RememberRecentFile(WindowMemory& memory, const std::string& path);

}  // namespace tolvik
