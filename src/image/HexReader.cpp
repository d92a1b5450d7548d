#include "image/HexReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image/RecordTable.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr uint32_t kDataRecord = 0x00;
constexpr uint32_t kExtendedSegmentRecord = 0x02;
constexpr uint32_t kExtendedLinearRecord = 0x04;
constexpr uint32_t kSegmentUnitBytes = 16;
constexpr uint32_t kLinearUnitBytes = 65536;

// Fixed character positions of a record line; position 0 is the colon.
constexpr size_t kCountPos = 1;
constexpr size_t kAddressPos = 3;
constexpr size_t kTypePos = 7;
constexpr size_t kDataPos = 9;

// Only this exact spelling ends a file; ":00000001ff" is read as an ordinary line.
constexpr char kEndRecord[] = ":00000001FF";
constexpr size_t kEndRecordChars = sizeof(kEndRecord) - 1;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads `digits` hexadecimal characters at `pos`; false when the line is too short
// or one of them is not a hex digit.
bool ReadHexField(const char* line, size_t length, size_t pos, size_t digits, uint32_t& value) {
  if (pos + digits > length) return false;
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = HexDigit(line[pos + i]);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

bool IsEndRecord(const char* line) { return std::strncmp(line, kEndRecord, kEndRecordChars) == 0; }

bool ChecksumMatches(uint32_t sum, uint32_t checksum) { return ((sum + checksum) & 0xFF) == 0; }

// Hands out the file's whitespace-separated tokens, one record line each. Only the
// first kMaxRecordLineChars characters of a token are kept: no record needs more,
// and text after a record's checksum has never mattered.
class RecordLineReader {
 public:
  explicit RecordLineReader(std::streambuf& source) : source_(source) {}

  // Fills `line` (kMaxRecordLineChars + 1 bytes) with the next token; false at the
  // end of the file.
  bool Next(char* line) {
    int c = source_.sgetc();
    while (c != EOF && IsBlank(c)) c = source_.snextc();
    if (c == EOF) return false;
    size_t length = 0;
    while (c != EOF && !IsBlank(c)) {
      if (length < kMaxRecordLineChars) line[length++] = static_cast<char>(c);
      c = source_.snextc();
    }
    line[length] = '\0';
    return true;
  }

 private:
  static bool IsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  std::streambuf& source_;
};

// A load that cannot be used: say why and leave a table that describes no file.
void RefuseLoad(const char* text) {
  ShowMessageBox(text);
  AbandonHexLoad();
}

}  // namespace

int ParseHexLine(const char* line, uint32_t& address, uint32_t& count, uint8_t* data) {
  const size_t length = std::strlen(line);
  uint32_t byteCount = 0;
  uint32_t addressField = 0;
  uint32_t type = 0;
  if (length == 0 || line[0] != ':') return 0;
  if (!ReadHexField(line, length, kCountPos, 2, byteCount) ||
      !ReadHexField(line, length, kAddressPos, 4, addressField) ||
      !ReadHexField(line, length, kTypePos, 2, type)) {
    return 0;
  }
  for (uint32_t i = 0; i < byteCount; ++i) {
    uint32_t byte = 0;
    if (!ReadHexField(line, length, kDataPos + 2 * i, 2, byte)) return 0;
    data[i] = static_cast<uint8_t>(byte);
  }
  uint32_t checksum = 0;
  if (!ReadHexField(line, length, kDataPos + 2 * byteCount, 2, checksum)) return 0;

  ProjectState& state = projectState;
  const uint32_t base = state.segmentBase;
  address = addressField + base;
  uint32_t sum = byteCount + (addressField >> 8) + (addressField & 0xFF) + type;

  if (type == kDataRecord) {
    // Bytes beyond the 32-bit address space have no flash to go to.
    if (byteCount > 0 && uint64_t{address} + byteCount - 1 > UINT32_MAX) return 0;
    for (uint32_t i = 0; i < byteCount; ++i) sum += data[i];
    if (ChecksumMatches(sum, checksum)) {
      count = byteCount;
    } else {
      ShowMessageBox("checksum failure");
    }
    return 1;
  }

  if (type == kExtendedSegmentRecord || type == kExtendedLinearRecord) {
    uint32_t value = 0;
    if (!ReadHexField(line, length, kDataPos, 4, value)) return 0;
    // The I2C flash lies below 64 KiB: its files' base records are no concern of it.
    if (state.linVariant == kI2cVariant) return 1;
    sum += (value >> 8) + (value & 0xFF);
    if (!ChecksumMatches(sum, checksum)) {
      ShowMessageBox("checksum failure");
    } else if (type == kExtendedSegmentRecord) {
      state.segmentBase = value * kSegmentUnitBytes;
    } else {
      state.segmentBase = value * kLinearUnitBytes;
    }
    return 1;
  }

  // Start addresses and misspelt end records carry nothing for the flash.
  return 1;
}

void LoadHexFile() {
  ProjectState& state = projectState;
  // Every file is placed by its own base records only, never by an earlier file's.
  state.segmentBase = 0;
  BeginHexLoad();

  std::error_code error;
  std::ifstream file;
  if (!std::filesystem::is_directory(state.hexFilePath, error)) {
    file.open(state.hexFilePath, std::ios::in | std::ios::binary);
  }
  if (!file.is_open()) {
    ShowMessageBox("File Open Error");
    return;
  }

  RecordLineReader reader(*file.rdbuf());
  char line[kMaxRecordLineChars + 1];
  uint8_t data[kMaxRecordDataBytes];
  while (reader.Next(line) && !IsEndRecord(line)) {
    uint32_t address = 0;
    uint32_t count = 0;
    if (!ParseHexLine(line, address, count, data)) {
      RefuseLoad("Invalid line in HEX-File");
      return;
    }
    if (count == 0) {
      MarkSlotEmpty();
      continue;
    }
    // A slot holds 16 bytes: a longer record fills consecutive slots.
    for (uint32_t offset = 0; offset < count; offset += kHexRecordDataBytes) {
      const uint32_t chunk = std::min<uint32_t>(kHexRecordDataBytes, count - offset);
      if (!StoreHexRecord(address + offset, chunk, data + offset)) {
        RefuseLoad("HEX-File too large");
        return;
      }
    }
  }
  FinishHexLoad();
}

}  // namespace tolvik
