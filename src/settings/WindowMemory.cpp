/*
 * Reads and writes the window memory text file: an optional geometry line and up to
 * kRecentFilesKept recent paths, each as "key=value" on a line of its own. LoadWindowMemory drops
 * lines it cannot use, repeated paths and paths beyond the limit. SaveWindowMemory writes a
 * comment line and then the remembered values whole. RememberRecentFile keeps the list ordered
 * most recent first.
 */
#include "settings/WindowMemory.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/ProgramDirectory.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Far more than eight paths and a geometry line ever take.
constexpr size_t kWindowMemoryMaxBytes = 256 * 1024;

constexpr std::string_view kGeometryKey = "geometry=";
constexpr std::string_view kRecentKey = "recent=";

const char* ProgramName(uint8_t variant) { return variant == kLinVariant ? "velkan" : "dormex"; }

// The trailing %c catches extra text: "120,80,810,470" gives 4 conversions and is taken,
// "120,80,810,470x" gives 5 and "1,2,3" gives 3, and both are refused.
std::optional<WindowMemory::Geometry> ParseGeometry(const std::string& text) {
  WindowMemory::Geometry g;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &g.x, &g.y, &g.width, &g.height, &end) != 4) {
    return std::nullopt;
  }
  // A zero or negative size is refused; the position may be negative.
  if (g.width <= 0 || g.height <= 0) return std::nullopt;
  return g;
}

}  // namespace

// Cuts `settingsPath` after its last '/' or native separator.
// "/home/u/.config/tolvik/dormex/tolvik.ini" gives
// "/home/u/.config/tolvik/dormex/dormex-window.conf", while a bare file name gives a name with no
// folder.
std::string WindowMemoryPathFor(const std::string& settingsPath, uint8_t variant) {
  // Beside the settings, in the same folder: on Windows its path is written with
  // backslashes (%APPDATA%\tolvik\dormex\tolvik.ini), not in the current directory.
  const size_t slash = settingsPath.find_last_of(std::string("/") + kDirectorySeparator);
  const std::string folder = slash == std::string::npos ? "" : settingsPath.substr(0, slash + 1);
  return folder + ProgramName(variant) + "-window.conf";
}

WindowMemory LoadWindowMemory(const std::string& path) {
  WindowMemory memory;
  std::string bytes;
  if (ReadRegularFile(path, kWindowMemoryMaxBytes, bytes) != FileReadResult::kRead) return memory;
  size_t at = 0;
  // The last line is read even without a final newline; `at` then passes the end and the loop
  // stops.
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    // A file mended in an editor that ends its lines with CR LF reads the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kGeometryKey)) {
      // A later geometry line replaces an earlier one, and a malformed one clears it.
      memory.geometry = ParseGeometry(line.substr(kGeometryKey.size()));
    } else if (line.starts_with(kRecentKey) && line.size() > kRecentKey.size() &&
               memory.recentFiles.size() < kRecentFilesKept) {
      // Empty "recent=" lines, duplicates and anything past the limit were skipped above, so the
      // list keeps its file order without repeats.
      const std::string file = line.substr(kRecentKey.size());
      if (std::find(memory.recentFiles.begin(), memory.recentFiles.end(), file) ==
          memory.recentFiles.end()) {
        memory.recentFiles.push_back(file);
      }
    }
  }
  return memory;
}

int SaveWindowMemory(const std::string& path, const WindowMemory& memory, uint8_t variant) {
  // The comment line matches neither key, so LoadWindowMemory skips it.
  std::string bytes = std::string("# ") + ProgramName(variant) +
                      ": window place and the files used last, most recent first\n";
  if (const auto& g = memory.geometry) {
    bytes += std::string(kGeometryKey) + std::to_string(g->x) + "," + std::to_string(g->y) + "," +
             std::to_string(g->width) + "," + std::to_string(g->height) + "\n";
  }
  for (const std::string& file : memory.recentFiles) {
    bytes += std::string(kRecentKey) + file + "\n";
  }
  return SaveFileContents(path, bytes);
}

// With [a, b, c], remembering b gives [b, a, c]; remembering a ninth new path drops the oldest
// entry.
void RememberRecentFile(WindowMemory& memory, const std::string& path) {
  // Each path takes one line in the file, so a line break would split it into two lines.
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
  std::vector<std::string>& files = memory.recentFiles;
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  if (files.size() > kRecentFilesKept) files.resize(kRecentFilesKept);
}

}  // namespace tolvik
