#include "download/FileCheck.h"

#include "download/DownloadTexts.h"
#include "download/LogLines.h"
#include "download/StampPlacement.h"
#include "image/FirmwareFormat.h"
#include "image/HexReader.h"
#include "image/ImageChecksum.h"
#include "image/LoadFault.h"
#include "image/LoadedFiles.h"
#include "image/RecordTable.h"
#include "image/Targets.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Page 0 of the LIN flash holds the checksum word at 0x80014.
constexpr uint32_t kLinPageZeroEnd = kLinFlashBase + kPageBytes;

bool ExceedsFlash(uint8_t variant) {
  const ProjectState& s = projectState;
  // A LIN flash size Start never named sets no limit.
  if (variant == kLinVariant && s.largeFlash != 0 && s.largeFlash != 1) return false;
  return s.lastAddress > TargetOf(variant, s.largeFlash).downloadLast;
}

// The first record of the loaded table that satisfies `test` with its first and
// last address: its slot.
template <typename Test>
std::optional<uint32_t> FirstRecord(Test test) {
  const ProjectState& s = projectState;
  for (uint32_t slot = 0; slot < s.hexRecordCount; ++slot) {
    const HexRecord& record = s.HexRecordTable[slot];
    if (record.valid == 1 && test(record.Address(), record.Address() + record.length - 1)) {
      return slot;
    }
  }
  return std::nullopt;
}

// A refusal of the image as a whole (`slot` empty), or of the file whose record
// fills `slot`; one file is named in either case.
FileVerdict Refuse(const char* text, std::optional<uint32_t> slot, bool noData = false) {
  const std::string file = slot || LoadedFileCount() == 1
                               ? LoadedFilePath(slot ? SlotFileIndex(*slot) : 0)
                               : std::string();
  RefuseLoadOf(file, text);
  return FileVerdict{false, text, 0, noData, file, std::nullopt, ""};
}

// A box's text as one log line: its lines, their blanks at the break taken off,
// one after the other.
std::string OneLine(const std::string& box) {
  std::string line;
  size_t start = 0;
  for (;;) {
    const size_t end = box.find('\n', start);
    std::string part = box.substr(start, end == std::string::npos ? end : end - start);
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    if (!part.empty()) line += (line.empty() ? "" : " ") + part;
    if (end == std::string::npos) return line;
    start = end + 1;
  }
}

}  // namespace

FileVerdict LoadFileForDownload(uint8_t variant) {
  const bool lin = variant == kLinVariant;
  LoadHexFile();
  if (lin) {
    ClearFileWord14();
    BuildFlashImage();
  }
  if (const LoadFault& fault = LastLoadFault(); !fault.text.empty()) {
    return FileVerdict{false,      fault.text,     fault.line, false,
                       fault.file, fault.conflict, fault.cause};
  }
  if (projectState.hexByteCount == 0) return Refuse(kTextNoDataRecords, std::nullopt, true);
  // Below 0x80000 the page index would wrap onto pages of the window.
  if (lin) {
    if (const auto below =
            FirstRecord([](uint32_t first, uint32_t) { return first < kLinFlashBase; })) {
      return Refuse(kTextBelowLinFlash, below);
    }
  }
  if (ExceedsFlash(variant)) {
    const uint32_t last = TargetOf(variant, projectState.largeFlash).downloadLast;
    return Refuse(kTextAddressRangeExceeded,
                  FirstRecord([last](uint32_t, uint32_t end) { return end > last; }));
  }
  // The word at 0x80014 is always written; without page 0 in the file that page is
  // never erased, and the word would be programmed over whatever it holds.
  if (lin && !FirstRecord([](uint32_t first, uint32_t) { return first < kLinPageZeroEnd; })) {
    return Refuse(kTextNoPageZero, std::nullopt);
  }
  // The board's own value goes in only once the file itself has passed.
  return PlaceStamp(variant);
}

void LogRefusedFile(DialogView& view, const FileVerdict& verdict) {
  // An ELF, S-record or raw binary file is no HEX-File: the line names what it is.
  const ProjectState& s = projectState;
  const char* what =
      DetectFirmwareFormat(s.hexFilePath, s.binaryBase.has_value()) == FirmwareFormat::kIntelHex
          ? "HEX-File"
          : "File";
  AppendAndScroll(view, verdict.line == 0
                            ? Format("   %s refused: nothing erased or programmed.", what)
                            : Format("   %s refused at line %u: nothing erased or programmed.",
                                     what, verdict.line));
  // The box goes when it is answered; a saved log must still say why, and for a
  // file that could not be opened what the system said.
  std::string reason = "   Reason: " + OneLine(verdict.text);
  if (!verdict.cause.empty()) reason += " (" + Utf8ToCp1252(verdict.cause) + ")";
  AppendAndScroll(view, reason);
}

}  // namespace tolvik
