// The bounds-checked reading of an ELF file's header and program headers. Fields
// are read byte by byte as little-endian, so the host's byte order and alignment
// never matter, and every range is computed in 64 bits before it is compared with
// the file's size, so no sum of the file's numbers can wrap past a check.
#include "image/ElfSegments.h"

#include <algorithm>

namespace tolvik {
namespace {

// Where the fields lie in an Elf32_Ehdr, an Elf32_Phdr and an Elf32_Shdr.
constexpr size_t kIdentBytes = 16;
constexpr size_t kIdentClass = 4;
constexpr size_t kIdentData = 5;
constexpr uint8_t kClass32 = 1;
constexpr uint8_t kDataLittleEndian = 1;
constexpr size_t kHeaderBytes = 52;
constexpr size_t kHeaderMachine = 18;
constexpr size_t kHeaderPhOff = 28;
constexpr size_t kHeaderShOff = 32;
constexpr size_t kHeaderPhEntSize = 42;
constexpr size_t kHeaderPhNum = 44;
constexpr uint16_t kMachineArm = 40;
constexpr size_t kPhdrBytes = 32;
constexpr size_t kPhdrType = 0;
constexpr size_t kPhdrOffset = 4;
constexpr size_t kPhdrPhysicalAddress = 12;
constexpr size_t kPhdrFileSize = 16;
constexpr uint32_t kTypeLoad = 1;
constexpr size_t kShdrBytes = 40;
constexpr size_t kShdrInfo = 28;
// A program header count of 0xFFFF says the real count lies in the first section
// header's sh_info (for files with that many segments).
constexpr uint16_t kPhNumExtended = 0xFFFF;

constexpr uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Read32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// True when `count` bytes from `offset` lie inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t count, size_t size) {
  return offset <= size && count <= size - offset;
}

// The number of program headers, or false when it cannot be found in the file.
bool ProgramHeaderCount(const uint8_t* file, size_t size, uint32_t& count) {
  count = Read16(file + kHeaderPhNum);
  if (count != kPhNumExtended) return true;
  const uint32_t shoff = Read32(file + kHeaderShOff);
  if (shoff == 0 || !Inside(shoff, kShdrBytes, size)) return false;
  count = Read32(file + shoff + kShdrInfo);
  return true;
}

}  // namespace

ElfReadResult ReadElfSegments(const uint8_t* file, size_t size, std::vector<ElfSegment>& segments) {
  segments.clear();
  if (size < kIdentBytes || !std::equal(kMagic, kMagic + 4, file)) return ElfReadResult::kUnreadable;
  if (file[kIdentClass] != kClass32 || file[kIdentData] != kDataLittleEndian) {
    return ElfReadResult::kNotArm;
  }
  if (size < kHeaderBytes) return ElfReadResult::kUnreadable;
  if (Read16(file + kHeaderMachine) != kMachineArm) return ElfReadResult::kNotArm;

  uint32_t count = 0;
  if (!ProgramHeaderCount(file, size, count)) return ElfReadResult::kSegmentUnreadable;
  const uint32_t phoff = Read32(file + kHeaderPhOff);
  const uint16_t entryBytes = Read16(file + kHeaderPhEntSize);
  if (count > 0 && (entryBytes < kPhdrBytes || !Inside(phoff, uint64_t{count} * entryBytes, size))) {
    return ElfReadResult::kSegmentUnreadable;
  }

  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = file + phoff + size_t{i} * entryBytes;
    const uint32_t fileBytes = Read32(entry + kPhdrFileSize);
    if (Read32(entry + kPhdrType) != kTypeLoad || fileBytes == 0) continue;
    const uint32_t offset = Read32(entry + kPhdrOffset);
    if (!Inside(offset, fileBytes, size)) {
      segments.clear();
      return ElfReadResult::kSegmentUnreadable;
    }
    segments.push_back({Read32(entry + kPhdrPhysicalAddress), offset, fileBytes});
  }
  if (segments.empty()) return ElfReadResult::kNoLoadableData;
  std::stable_sort(segments.begin(), segments.end(), [](const ElfSegment& a, const ElfSegment& b) {
    return a.physicalAddress < b.physicalAddress;
  });
  return ElfReadResult::kRead;
}

}  // namespace tolvik
