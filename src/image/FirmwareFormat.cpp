#include "image/FirmwareFormat.h"

#include <cstring>
#include <string_view>

#include "image/BinaryReader.h"
#include "image/ElfReader.h"
#include "image/FirmwareFile.h"
#include "image/HexReader.h"
#include "image/HexText.h"
#include "image/LoadFault.h"
#include "image/SRecordReader.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Enough of the file's start to tell text from binary bytes.
constexpr size_t kHeadBytes = 512;
constexpr char kElfMagic[] =
    "\x7F"
    "ELF";
constexpr size_t kElfMagicBytes = sizeof(kElfMagic) - 1;

// Control characters other than blanks, and bytes above ASCII, are in no HEX or
// S-record file: a file that holds them is a binary.
bool IsText(unsigned char c) { return IsAsciiBlank(c) || (c >= 0x20 && c < 0x7F); }

// The line, from 1, of the first byte in the file's start that no text holds.
uint32_t FirstLineNotText(const std::string& path) {
  std::string head;
  ReadFirmwareHead(path, kHeadBytes, head);
  uint32_t line = 1;
  for (size_t i = 0; i < head.size(); ++i) {
    const auto c = static_cast<unsigned char>(head[i]);
    if (!IsText(c)) break;
    if (c == '\n') ++line;
  }
  return line;
}

// The packer whose signature begins the file, or nullptr.
const char* PackerOf(const std::string& path) {
  struct Signature {
    std::string_view magic;
    const char* packer;
  };
  static constexpr Signature kSignatures[] = {
      {"\x1F\x8B", "gzip"},
      {"PK\x03\x04", "zip"},
      {std::string_view("\xFD"
                        "7zXZ\0",
                        6),
       "xz"},
      {"BZh", "bzip2"},
      {"\x28\xB5\x2F\xFD", "zstd"},
  };
  std::string head;
  if (!ReadFirmwareHead(path, kHeadBytes, head)) return nullptr;
  for (const Signature& s : kSignatures) {
    if (head.compare(0, s.magic.size(), s.magic) == 0) return s.packer;
  }
  return nullptr;
}

}  // namespace

FirmwareFormat DetectFirmwareFormat(const std::string& path, bool binaryBaseGiven) {
  std::string text;
  if (!ReadFirmwareHead(path, kHeadBytes, text)) return FirmwareFormat::kIntelHex;
  const char* head = text.data();
  const size_t length = text.size();

  if (length >= kElfMagicBytes && std::memcmp(head, kElfMagic, kElfMagicBytes) == 0) {
    return FirmwareFormat::kElf;
  }
  size_t first = 0;
  while (first < length && IsAsciiBlank(static_cast<unsigned char>(head[first]))) ++first;
  if (first == length || head[first] == ':') return FirmwareFormat::kIntelHex;
  if ((head[first] == 'S' || head[first] == 's') && first + 1 < length && head[first + 1] >= '0' &&
      head[first + 1] <= '9') {
    return FirmwareFormat::kSRecord;
  }
  if (binaryBaseGiven) return FirmwareFormat::kBinary;
  for (size_t i = 0; i < length; ++i) {
    if (!IsText(static_cast<unsigned char>(head[i]))) return FirmwareFormat::kBinary;
  }
  return FirmwareFormat::kIntelHex;
}

const char* FirmwareFormatName(FirmwareFormat format) {
  switch (format) {
    case FirmwareFormat::kIntelHex:
      return "Intel HEX";
    case FirmwareFormat::kElf:
      return "ELF";
    case FirmwareFormat::kSRecord:
      return "S-records";
    case FirmwareFormat::kBinary:
      return "raw binary";
  }
  return "";
}

int LoadFirmwarePart(const FirmwarePart& file) {
  const std::string& path = file.path;
  switch (DetectFirmwareFormat(path, file.base.has_value())) {
    case FirmwareFormat::kIntelHex:
      return LoadHexRecords(path);
    case FirmwareFormat::kElf:
      return LoadElfFile(path);
    case FirmwareFormat::kSRecord:
      return LoadSRecordFile(path);
    case FirmwareFormat::kBinary:
      if (file.base) return LoadBinaryFile(path, *file.base);
      // Packed firmware (`fw.hex.gz`, a zip from a build server) is no raw binary:
      // what to do is unpack it, not give it a load address.
      if (const char* packer = PackerOf(path)) {
        RefuseLoad(Format(kTextCompressedFormat, packer));
        return 0;
      }
      // Often a firmware file damaged in a copy: the line shows where.
      RefuseLoad(kTextNotFirmware, FirstLineNotText(path));
      return 0;
  }
  return 0;
}

}  // namespace tolvik
