#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "report/FlashPhase.h"

namespace tolvik {

class FirmwareSnapshot;

// The window's simulator has one dongle on its bus: what a window adds when its
// Start found no dongle.
inline constexpr const char* kSimulatedDongleHint = "the simulator's only dongle is 90477967";

// The failure line of a request whose answer was a code rather than a text; the
// window adds the reason below it.
inline constexpr const char* kFailureWithoutDetail = "   Failure: ";

// How a command of the window ended, for the lines that close it in the log.
struct CommandEnding {
  // The phase it was in at its end (by the sequences' own log lines).
  FlashPhase phase = FlashPhase::kConnect;
  int result = 0;
  bool stoppedByUser = false;
  // A Flash only: the file's name, the bytes programmed, the time on the active
  // clock (the modelled time on the simulator), whether a verify passed, and on
  // the simulator; the time of day as "14:03:27".
  std::string fileName;
  uint64_t bytesProgrammed = 0;
  double seconds = 0;
  bool verified = false;
  bool simulated = false;
  std::string timeOfDay;
};

// The line a Flash ends with, worded as `tolvik flash` words its result:
//   "   board.hex: flashed 7104 bytes in 2.2 s (3.3 kB/s), verified, 14:03:27"
//   "   board.hex: failed during verify, 14:03:27"
//   "   board.hex: stopped by the user during programming, 14:03:27"
std::string FlashEndLine(const CommandEnding& ending);

// The line of a Start or Run the user stopped: "   stopped by the user during connect".
std::string StoppedLine(FlashPhase phase);

// The line that names the file a Flash loaded, for the record: its path, size and
// the first 12 hexadecimal digits of its SHA-256. Texts are UTF-8 (a path's bytes
// are the file system's, not Windows-1252).
//   "   File: /data/board.hex, 18530 bytes, SHA-256 3fa2b9c01d2e"
std::string LoadedFileLine(const std::string& pathUtf8, uint64_t bytes,
                           const std::string& sha256Hex);

// That line for the file at `path` as a Flash's snapshot holds it, the path shown as
// `shownPathUtf8`; empty when the file could not be read (the download then says why).
std::string SnapshotFileLine(const std::string& shownPathUtf8, const std::string& path,
                             const FirmwareSnapshot& snapshot);

}  // namespace tolvik
