#pragma once
#include <optional>
#include <string>

namespace tolvik {

// The steps of `tolvik flash` as a user follows them. The download sequences open
// each of their phases with a log line of their own; connect, load and run are
// begun by the command itself.
enum class FlashPhase {
  kConnect,
  kLoad,
  kMassErase,
  kPageErase,
  kProgramming,
  kVerify,
  kChecksumWord,
  kRun,
};

// "connect", "load", "mass erase", "page erase", "programming", "verify",
// "checksum word", "run".
const char* PhaseName(FlashPhase phase);

// The phase a download log line opens ("Mass Erasing ...", "   Erasing 14 pages of
// 512 bytes each.", "   Programming ... 7104 bytes", "   Verifying ... 7104 bytes",
// "   Verify Complete, writing Checksum."); nothing for any other line.
std::optional<FlashPhase> PhaseOpenedBy(const std::string& logLine);

// The phases whose progress bar moves: the erases, programming and verify.
bool PhaseShowsProgress(FlashPhase phase);

}  // namespace tolvik
