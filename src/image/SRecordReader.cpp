#include "image/SRecordReader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "image/DosEndOfFile.h"
#include "image/FirmwareFile.h"
#include "image/HexReader.h"
#include "image/HexText.h"
#include "image/ImageBytes.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"

namespace tolvik {
namespace {

constexpr const char* kTextInvalidSRecordLine = "Invalid line in S-Record-File";
constexpr const char* kTextCountMismatch = "S-Record count does not match the data records";
constexpr const char* kTextHeaderNotFirst =
    "S-Record-File has a header record (S0) after its first record \n Download aborted, please "
    "check file";
constexpr const char* kTextAfterTermination =
    "S-Record-File goes on after its termination record (S7, S8 or S9) \n Download aborted, "
    "please check file";
constexpr const char* kTextNoTermination =
    "the file ends without its termination record (S7, S8 or S9); it may be cut short";

// "S", the type digit, then the byte count and as many bytes as it says, two hex
// digits each: the address, the data and the checksum.
constexpr size_t kMaxRecordBytes = 255;
constexpr size_t kMaxRecordChars = 2 + 2 * (1 + kMaxRecordBytes);
// Far more than the record table can take in records of one data byte each.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

enum class Kind { kHeader, kData, kCount, kEnd, kInvalid };

struct RecordType {
  Kind kind;
  size_t addressBytes;
};

// S4 is reserved and means nothing.
RecordType TypeOf(char digit) {
  switch (digit) {
    case '0':
      return {Kind::kHeader, 2};
    case '1':
      return {Kind::kData, 2};
    case '2':
      return {Kind::kData, 3};
    case '3':
      return {Kind::kData, 4};
    case '5':
      return {Kind::kCount, 2};
    case '6':
      return {Kind::kCount, 3};
    case '7':
      return {Kind::kEnd, 4};
    case '8':
      return {Kind::kEnd, 3};
    case '9':
      return {Kind::kEnd, 2};
    default:
      return {Kind::kInvalid, 0};
  }
}

// One line of the file without its end and surrounding blanks, with its number
// from 1; false at the end of the file. A line ends at a line feed, or at a carriage
// return that no line feed follows.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  // Nothing but blanks is left after the line Next gave last.
  bool AtEnd() const {
    return std::all_of(rest_.begin(), rest_.end(),
                       [](char c) { return IsAsciiBlank(static_cast<unsigned char>(c)); });
  }

  bool Next(std::string_view& line, uint32_t& number) {
    if (rest_.empty()) return false;
    const size_t end = std::min(rest_.find_first_of("\r\n"), rest_.size());
    line = rest_.substr(0, end);
    rest_.remove_prefix(end);
    if (!rest_.empty() && rest_.front() == '\r') rest_.remove_prefix(1);
    if (!rest_.empty() && rest_.front() == '\n') rest_.remove_prefix(1);
    number = ++lines_;
    while (!line.empty() && IsAsciiBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsAsciiBlank(line.back())) line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
  uint32_t lines_ = 0;
};

struct Record {
  RecordType type;
  uint32_t address = 0;
  size_t dataBytes = 0;
  std::array<uint8_t, kMaxRecordBytes> bytes{};  // the address, the data, the checksum
  bool checksumGood = false;

  const uint8_t* Data() const { return bytes.data() + type.addressBytes; }
};

// Parses one line; false when it is not a record of the form above.
bool ParseRecord(std::string_view line, Record& record) {
  // The hexadecimal digits may be written in either case, and so may the S: a file
  // that a tool wrote in lower case throughout is the same file.
  if (line.size() < 4 || line.size() > kMaxRecordChars || (line[0] != 'S' && line[0] != 's')) {
    return false;
  }
  record.type = TypeOf(line[1]);
  if (record.type.kind == Kind::kInvalid || line.size() % 2 != 0) return false;
  const size_t count = (line.size() - 2) / 2 - 1;
  uint32_t sum = 0;
  for (size_t i = 0; i <= count; ++i) {
    const int high = HexDigitValue(line[2 + 2 * i]);
    const int low = HexDigitValue(line[3 + 2 * i]);
    if (high < 0 || low < 0) return false;
    const uint8_t byte = static_cast<uint8_t>(high << 4 | low);
    if (i == 0) {
      // The byte count must describe the line exactly: nothing missing, nothing after.
      if (byte != count || count < record.type.addressBytes + 1) return false;
    } else {
      record.bytes[i - 1] = byte;
    }
    sum += byte;
  }
  record.checksumGood = (sum & 0xFF) == 0xFF;
  record.dataBytes = count - record.type.addressBytes - 1;
  // A termination record carries only its address: one with data is a damaged
  // data record, and its data would never be flashed.
  if (record.type.kind == Kind::kEnd && record.dataBytes != 0) return false;
  record.address = 0;
  for (size_t i = 0; i < record.type.addressBytes; ++i) {
    record.address = record.address << 8 | record.bytes[i];
  }
  return true;
}

}  // namespace

int LoadSRecordFile(const std::string& path) {
  std::string text;
  if (!ReadFirmwareFile(path, kMaxFileBytes, text)) return 0;
  LineReader reader(text);
  std::string_view line;
  uint32_t lineNumber = 0;
  uint32_t lastFilledLine = 0;
  uint32_t dataRecords = 0;
  bool ended = false;
  Record record;
  while (reader.Next(line, lineNumber)) {
    if (line.empty()) continue;
    const bool first = lastFilledLine == 0;
    lastFilledLine = lineNumber;
    // The end-of-file mark of DOS-era tools, alone on the last line: no record.
    if (ended && IsDosEndOfFile(line, reader.AtEnd())) continue;
    // Two files pasted into one: the second would never be flashed.
    if (ended) {
      RefuseLoad(kTextAfterTermination, lineNumber);
      return 0;
    }
    if (!ParseRecord(line, record)) {
      RefuseLoad(kTextInvalidSRecordLine, lineNumber);
      return 0;
    }
    if (!record.checksumGood) {
      RefuseLoad(kTextChecksumFailure, lineNumber);
      return 0;
    }
    if (record.type.kind == Kind::kHeader && !first) {
      RefuseLoad(kTextHeaderNotFirst, lineNumber);
      return 0;
    }
    if (record.type.kind == Kind::kEnd) {
      ended = true;
      continue;
    }
    if (record.type.kind == Kind::kCount && record.address != dataRecords) {
      RefuseLoad(kTextCountMismatch, lineNumber);
      return 0;
    }
    if (record.type.kind != Kind::kData) continue;
    ++dataRecords;
    if (!StoreImageBytes(record.address, record.Data(), record.dataBytes, lineNumber)) return 0;
  }
  // Only the termination record tells a whole file from one cut short in a copy.
  if (!ended) {
    RefuseLoad(kTextNoTermination, lastFilledLine);
    return 0;
  }
  return 1;
}

}  // namespace tolvik
