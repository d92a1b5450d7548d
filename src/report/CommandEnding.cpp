/*
 * Words the lines that close a window command in the log: a Flash's result, a user's stop, and a
 * file line with the size and a shortened SHA-256 digest.
 */
#include "report/CommandEnding.h"

#include "image/FirmwareSnapshot.h"

#include "report/FlashReport.h"
#include "report/TerminalReport.h"

namespace tolvik {
namespace {

// The SHA-256 digits a person compares at a glance; the board log keeps all 64.
constexpr size_t kShownDigestDigits = 12;

}  // namespace

std::string FlashEndLine(const CommandEnding& ending) {
  std::string what;
  // The stop is checked first, so a stopped command is never reported as failed, even though its
  // result is 0.
  if (ending.stoppedByUser) {
    what = std::string("stopped by the user during ") + PhaseName(ending.phase);
  } else if (ending.result == 0) {
    what = std::string("failed during ") + PhaseName(ending.phase);
  } else {
    FlashOutcome outcome;
    outcome.bytesWritten = ending.bytesProgrammed;
    outcome.seconds = ending.seconds;
    outcome.simulated = ending.simulated;
    what = SummaryLine(outcome) + (ending.verified ? ", verified" : ", not verified");
  }
  return "   " + ending.fileName + ": " + what + ", " + ending.timeOfDay;
}

std::string StoppedLine(FlashPhase phase) {
  return std::string("   stopped by the user during ") + PhaseName(phase);
}

std::string LoadedFileLine(const std::string& pathUtf8, uint64_t bytes,
                           const std::string& sha256Hex) {
  return "   File: " + pathUtf8 + ", " + std::to_string(bytes) + " bytes, SHA-256 " +
         sha256Hex.substr(0, kShownDigestDigits);
}

std::string SnapshotFileLine(const std::string& shownPathUtf8, const std::string& path,
                             const FirmwareSnapshot& snapshot) {
  const std::optional<std::string> digest = snapshot.Sha256();
  const std::string* bytes = HeldFirmwareBytes(path);
  // If either the digest or the held bytes are missing, the result is an empty string instead of a
  // line.
  if (!digest || bytes == nullptr) return "";
  return LoadedFileLine(shownPathUtf8, bytes->size(), *digest);
}

}  // namespace tolvik
