/*
 * Names each flash phase for display, tells which download log line opens which phase, and marks
 * the phases whose bar moves. PhaseOpenedBy tests a line in a fixed order, and the first match
 * wins: exact equality for mass erase and the checksum line, text on both sides of the count for
 * page erase, and a prefix for programming and verify.
 */
#include "report/FlashPhase.h"

#include <string_view>

#include "download/DownloadTexts.h"

namespace tolvik {

namespace {

// The page-erase line is "   Erasing %d pages of 512 bytes each.": the text on
// either side of the count.
constexpr std::string_view kErasingPagesFormat = kTextErasingPagesFormat;
// "%d" is two characters long, so the suffix starts two past it; a line such as "   Erasing 14
// pages of 512 bytes each." then matches whatever the count.
constexpr std::string_view kErasingPagesPrefix =
    kErasingPagesFormat.substr(0, kErasingPagesFormat.find("%d"));
constexpr std::string_view kErasingPagesSuffix =
    kErasingPagesFormat.substr(kErasingPagesFormat.find("%d") + 2);
constexpr std::string_view kWritingChecksumLine = "   Verify Complete, writing Checksum.";

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size check must come first: without it the start position would wrap around and substr
  // would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const char* PhaseName(FlashPhase phase) {
  switch (phase) {
    case FlashPhase::kConnect:
      return "connect";
    case FlashPhase::kLoad:
      return "load";
    case FlashPhase::kMassErase:
      return "mass erase";
    case FlashPhase::kPageErase:
      return "page erase";
    case FlashPhase::kProgramming:
      return "programming";
    case FlashPhase::kVerify:
      return "verify";
    case FlashPhase::kChecksumWord:
      return "checksum word";
    case FlashPhase::kRun:
      return "run";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

std::optional<FlashPhase> PhaseOpenedBy(const std::string& logLine) {
  const std::string_view line = logLine;
  if (line == kTextMassErasing) return FlashPhase::kMassErase;
  if (StartsWith(line, kErasingPagesPrefix) && EndsWith(line, kErasingPagesSuffix)) {
    return FlashPhase::kPageErase;
  }
  if (StartsWith(line, kTextProgramming)) return FlashPhase::kProgramming;
  if (StartsWith(line, kTextVerifying)) return FlashPhase::kVerify;
  if (line == kWritingChecksumLine) return FlashPhase::kChecksumWord;
  return std::nullopt;
}

bool PhaseShowsProgress(FlashPhase phase) {
  switch (phase) {
    case FlashPhase::kMassErase:
    case FlashPhase::kPageErase:
    case FlashPhase::kProgramming:
    case FlashPhase::kVerify:
      return true;
    default:
      return false;
  }
}

}  // namespace tolvik
