// The ELF header and program header reading on files built byte by byte: every
// count and offset the file states is checked before it is followed. Real files of
// the ARM toolchain go through the whole reader in FirmwareReadersTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/ElfSegments.h"

namespace tolvik::testing {
namespace {

struct Segment {
  uint32_t type = 1;  // PT_LOAD
  uint32_t offset = 0;
  uint32_t physicalAddress = 0;
  uint32_t fileBytes = 0;
};

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A 32-bit little-endian ARM executable: the header, the program headers right
// after it, then `payload` bytes of filler for the segments to point into.
std::vector<uint8_t> Elf(const std::vector<Segment>& segments, size_t payload = 64) {
  std::vector<uint8_t> b(52 + 32 * segments.size() + payload, 0xA5);
  std::fill(b.begin(), b.begin() + 52, 0);
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 1, b[5] = 1, b[6] = 1;
  Put16(b, 16, 2);   // ET_EXEC
  Put16(b, 18, 40);  // EM_ARM
  Put32(b, 28, 52);  // e_phoff
  Put16(b, 40, 52);  // e_ehsize
  Put16(b, 42, 32);  // e_phentsize
  Put16(b, 44, static_cast<uint32_t>(segments.size()));
  for (size_t i = 0; i < segments.size(); ++i) {
    const size_t at = 52 + 32 * i;
    std::fill(b.begin() + at, b.begin() + at + 32, 0);
    Put32(b, at, segments[i].type);
    Put32(b, at + 4, segments[i].offset);
    Put32(b, at + 8, segments[i].physicalAddress);  // p_vaddr: where it runs
    Put32(b, at + 12, segments[i].physicalAddress);
    Put32(b, at + 16, segments[i].fileBytes);
    Put32(b, at + 20, segments[i].fileBytes + 8);  // p_memsz: some .bss after it
  }
  return b;
}

ElfReadResult Read(const std::vector<uint8_t>& file, std::vector<ElfSegment>& segments) {
  return ReadElfSegments(file.data(), file.size(), segments);
}

TEST(ElfSegments, LoadableSegmentsWithBytesComeInAddressOrder) {
  const size_t data = 52 + 32 * 4;
  const std::vector<uint8_t> file = Elf({{1, data + 16, 0x80100, 16},
                                         {6, 52, 0, 128},           // PT_PHDR: not loaded
                                         {1, data, 0x20000000, 0},  // .bss only
                                         {1, data, 0x80000, 16}});
  std::vector<ElfSegment> segments;
  ASSERT_EQ(Read(file, segments), ElfReadResult::kRead);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].physicalAddress, 0x80000u);
  EXPECT_EQ(segments[0].fileOffset, data);
  EXPECT_EQ(segments[1].physicalAddress, 0x80100u);
  EXPECT_EQ(segments[1].fileOffset, data + 16);
  EXPECT_EQ(segments[1].byteCount, 16u);

  // A segment that ends exactly at the end of the file is whole.
  const std::vector<uint8_t> atEnd = Elf({{1, 52 + 32, 0x80000, 64}});
  ASSERT_EQ(Read(atEnd, segments), ElfReadResult::kRead);
  EXPECT_EQ(segments[0].byteCount, 64u);
}

TEST(ElfSegments, HeadersThatPointOutsideTheFileAreRefused) {
  const std::vector<uint8_t> good = Elf({{1, 84, 0x80000, 16}});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    ElfReadResult result;
  } cases[] = {
      {"empty", {}, ElfReadResult::kUnreadable},
      {"magic only", {0x7F, 'E', 'L', 'F'}, ElfReadResult::kUnreadable},
      {"header cut short", {good.begin(), good.begin() + 51}, ElfReadResult::kUnreadable},
      {"program headers cut short", {good.begin(), good.begin() + 83},
       ElfReadResult::kSegmentUnreadable},
      {"no program headers", Elf({}), ElfReadResult::kNoLoadableData},
      {"segment one byte past the end", Elf({{1, 84, 0x80000, 65}}),
       ElfReadResult::kSegmentUnreadable},
      {"segment offset past the end", Elf({{1, 0xFFFFFFF0, 0x80000, 0x20}}),
       ElfReadResult::kSegmentUnreadable},
      {"segment size wraps the offset", Elf({{1, 84, 0x80000, 0xFFFFFFFF}}),
       ElfReadResult::kSegmentUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ElfSegment> segments;
    EXPECT_EQ(Read(c.file, segments), c.result);
    EXPECT_TRUE(segments.empty());
  }
}

TEST(ElfSegments, HeaderFieldsAreJudgedBeforeTheyAreFollowed) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
    ElfReadResult result;
  } cases[] = {
      {"not ELF", 1, 'e', 1, ElfReadResult::kUnreadable},
      {"64-bit class", 4, 2, 1, ElfReadResult::kNotArm},
      {"big-endian", 5, 2, 1, ElfReadResult::kNotArm},
      {"x86", 18, 3, 2, ElfReadResult::kNotArm},
      {"table offset past the end", 28, 0xFFFFFFE0, 4, ElfReadResult::kSegmentUnreadable},
      {"entries smaller than a program header", 42, 16, 2, ElfReadResult::kSegmentUnreadable},
      {"entries larger than the file", 42, 0xFFFF, 2, ElfReadResult::kSegmentUnreadable},
      {"more entries than the file holds", 44, 4, 2, ElfReadResult::kSegmentUnreadable},
      // 0xFFFF sends the count to a section header, and there is none.
      {"extended count without section headers", 44, 0xFFFF, 2,
       ElfReadResult::kSegmentUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = Elf({{1, 84, 0x80000, 16}});
    if (c.width == 1) file[c.at] = static_cast<uint8_t>(c.value);
    if (c.width == 2) Put16(file, c.at, c.value);
    if (c.width == 4) Put32(file, c.at, c.value);
    std::vector<ElfSegment> segments;
    EXPECT_EQ(Read(file, segments), c.result);
  }
}

TEST(ElfSegments, ExtendedCountIsTakenFromTheFirstSectionHeader) {
  // Two program headers, counted by sh_info of a section header at the file's end.
  std::vector<uint8_t> file = Elf({{1, 116, 0x80000, 8}, {1, 124, 0x80008, 8}}, 16);
  const size_t shoff = file.size();
  file.resize(shoff + 40, 0);
  Put16(file, 44, 0xFFFF);
  Put32(file, 32, static_cast<uint32_t>(shoff));
  Put32(file, shoff + 28, 2);
  std::vector<ElfSegment> segments;
  ASSERT_EQ(Read(file, segments), ElfReadResult::kRead);
  EXPECT_EQ(segments.size(), 2u);

  // A section header table that does not fit is refused.
  Put32(file, 32, static_cast<uint32_t>(shoff + 1));
  EXPECT_EQ(Read(file, segments), ElfReadResult::kSegmentUnreadable);
}

}  // namespace
}  // namespace tolvik::testing
