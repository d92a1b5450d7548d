#include "image/HexReader.h"

#include <string>
#include <vector>

#include "image/DosEndOfFile.h"
#include "image/FirmwareFile.h"
#include "image/FirmwareFormat.h"
#include "image/HexText.h"
#include "image/LoadFault.h"
#include "image/LoadedFiles.h"
#include "image/RecordTable.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr uint32_t kDataRecord = 0x00;
constexpr uint32_t kEndOfFileRecord = 0x01;
constexpr uint32_t kExtendedSegmentRecord = 0x02;
constexpr uint32_t kExtendedLinearRecord = 0x04;
// Types 03 and 05 are start addresses; no record type lies above them.
constexpr uint32_t kHighestRecordType = 0x05;
constexpr uint32_t kBaseValueBytes = 2;
constexpr uint32_t kSegmentUnitBytes = 16;
constexpr uint32_t kLinearUnitBytes = 65536;

// Fixed character positions of a record line; position 0 is the colon.
constexpr size_t kCountPos = 1;
constexpr size_t kAddressPos = 3;
constexpr size_t kTypePos = 7;
constexpr size_t kDataPos = 9;

// Reads `digits` hexadecimal characters at `pos`; false when the line is too short
// or one of them is not a hex digit.
bool ReadHexField(std::string_view line, size_t pos, size_t digits, uint32_t& value) {
  if (pos + digits > line.size()) return false;
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = HexDigitValue(line[pos + i]);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

bool IsHexLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool OnlyBlanks(std::string_view text) {
  for (char c : text) {
    if (!IsHexLineBlank(c)) return false;
  }
  return true;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsHexLineBlank(text[start])) ++start;
  return text.substr(start);
}

bool ChecksumMatches(uint32_t sum, uint32_t checksum) { return ((sum + checksum) & 0xFF) == 0; }

// Hands out the file's lines with their numbers, counted from 1. A line ends at a
// line feed, or at a carriage return that no line feed follows.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text) {}

  // Nothing but blanks is left after the line Next gave last.
  bool AtEnd() const {
    for (size_t i = pos_; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c != ' ' && (c < '\t' || c > '\r')) return false;
    }
    return true;
  }

  bool Next(std::string_view& line, uint32_t& number) {
    if (pos_ >= text_.size()) return false;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    line = text_.substr(pos_, end - pos_);
    number = ++lineNumber_;
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  uint32_t lineNumber_ = 0;
};

}  // namespace

HexLineResult ParseHexLine(std::string_view line, uint32_t& address, uint32_t& count,
                           uint8_t* data) {
  uint32_t byteCount = 0;
  uint32_t addressField = 0;
  uint32_t type = 0;
  if (line.empty() || line[0] != ':') return HexLineResult::kInvalid;
  if (!ReadHexField(line, kCountPos, 2, byteCount) ||
      !ReadHexField(line, kAddressPos, 4, addressField) || !ReadHexField(line, kTypePos, 2, type)) {
    return HexLineResult::kInvalid;
  }
  // A flipped bit in the type field must not turn data into a line that is passed over.
  if (type > kHighestRecordType) return HexLineResult::kInvalid;
  uint32_t sum = byteCount + (addressField >> 8) + (addressField & 0xFF) + type;
  for (uint32_t i = 0; i < byteCount; ++i) {
    uint32_t byte = 0;
    if (!ReadHexField(line, kDataPos + 2 * i, 2, byte)) return HexLineResult::kInvalid;
    data[i] = static_cast<uint8_t>(byte);
    sum += byte;
  }
  const size_t checksumPos = kDataPos + 2 * byteCount;
  uint32_t checksum = 0;
  if (!ReadHexField(line, checksumPos, 2, checksum)) return HexLineResult::kInvalid;
  // A second record, or anything else, after the checksum would be lost unseen.
  if (!OnlyBlanks(line.substr(checksumPos + 2))) return HexLineResult::kInvalid;
  // Base records carry exactly one 16-bit value; the end record carries nothing.
  const bool isBase = type == kExtendedSegmentRecord || type == kExtendedLinearRecord;
  if (isBase && byteCount != kBaseValueBytes) return HexLineResult::kInvalid;
  if (type == kEndOfFileRecord && byteCount != 0) return HexLineResult::kInvalid;
  // Every line is tested, whatever its type: a damaged line of a kind that carries no
  // data may be a data line whose type byte was damaged.
  if (!ChecksumMatches(sum, checksum)) return HexLineResult::kChecksumFailure;

  ProjectState& state = projectState;
  if (type == kEndOfFileRecord) return HexLineResult::kEnd;
  if (type == kDataRecord) {
    address = addressField + state.segmentBase;
    // Bytes beyond the 32-bit address space have no flash to go to.
    if (byteCount > 0 && uint64_t{address} + byteCount - 1 > UINT32_MAX) {
      return HexLineResult::kInvalid;
    }
    count = byteCount;
    return HexLineResult::kGood;
  }
  // The I2C flash lies below 64 KiB: what its files' base records say is no concern
  // of it, though a damaged one is still a damaged file.
  if (isBase && state.linVariant != kI2cVariant) {
    const uint32_t value = uint32_t{data[0]} << 8 | data[1];
    state.segmentBase =
        value * (type == kExtendedSegmentRecord ? kSegmentUnitBytes : kLinearUnitBytes);
  }
  // Start addresses carry nothing for the flash.
  return HexLineResult::kGood;
}

int LoadHexRecords(const std::string& path) {
  std::string text;
  if (!ReadFirmwareFile(path, kMaxHexFileBytes, text)) return 0;
  LineSplitter lines(text);
  std::string_view line;
  uint32_t lineNumber = 0;
  uint32_t lastFilledLine = 0;
  bool ended = false;
  uint8_t data[kMaxRecordDataBytes];
  while (lines.Next(line, lineNumber)) {
    line = WithoutLeadingBlanks(line);
    if (line.empty() || OnlyBlanks(line)) continue;
    lastFilledLine = lineNumber;
    // The end-of-file mark of DOS-era tools, alone on the last line: no record.
    if (ended && IsDosEndOfFile(line, lines.AtEnd())) continue;
    // Two files pasted into one: what follows the first end record would never be
    // downloaded, and the board would hold less than the file.
    if (ended) {
      RefuseLoad(kTextAfterEndRecord, lineNumber);
      return 0;
    }
    uint32_t address = 0;
    uint32_t count = 0;
    switch (ParseHexLine(line, address, count, data)) {
      case HexLineResult::kGood:
        break;
      case HexLineResult::kEnd:
        ended = true;
        continue;
      case HexLineResult::kInvalid:
        RefuseLoad(kTextInvalidLine, lineNumber);
        return 0;
      case HexLineResult::kChecksumFailure:
        // Downloading the rest without this line would leave the flash without it,
        // and the verify, which checks against the same table, would not notice.
        RefuseLoad(kTextChecksumFailure, lineNumber);
        return 0;
    }
    if (count == 0) {
      MarkSlotEmpty();
      continue;
    }
    if (!StoreRecordOfLine(address, count, data, lineNumber)) return 0;
  }
  // Only the end record tells a whole file from one that was cut short in a copy;
  // a file with no records at all is refused for holding no data.
  if (!ended && lastFilledLine != 0) {
    RefuseLoad(kTextNoEndRecord, lastFilledLine);
    return 0;
  }
  return 1;
}

void LoadHexFile() {
  ProjectState& state = projectState;
  BeginHexLoad();
  // The files of a download go into one image one after another, each read as its
  // own form and judged alone by its reader; bytes two files give alike are welcome,
  // bytes they disagree on refuse the load (ByteOrigins).
  std::vector<FirmwarePart> files{{state.hexFilePath, state.binaryBase}};
  files.insert(files.end(), state.moreFirmwareFiles.begin(), state.moreFirmwareFiles.end());
  for (const FirmwarePart& file : files) {
    BeginLoadedFile(file.path);
    // Every file is placed by its own base records only, never by an earlier file's.
    state.segmentBase = 0;
    if (!LoadFirmwarePart(file)) return;
  }
  FinishHexLoad();
}

}  // namespace tolvik
