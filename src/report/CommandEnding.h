#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "report/FlashPhase.h"

namespace tolvik {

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

}  // namespace tolvik
