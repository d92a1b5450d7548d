/*
 * Checks the word at 0x14 of the flash image. PageSum sums one 512-byte page, ApplyImageChecksum
 * picks the word by checksumSource and writes it, and ClearFileWord14 moves the bytes a loaded
 * file gives for 0x80014 to 0x80017 into fileWord14. ClearFileWord14 also blanks those bytes in
 * the records, so BuildFlashImage leaves 0xFF there. Record tests load files through ImageFixture
 * in the LIN variant with a segment base of 0x80000.
 */
#include <gtest/gtest.h>

#include "image/ImageChecksum.h"
#include "image/ImageFixture.h"
#include "image/RecordTable.h"

namespace tolvik::testing {
namespace {

using ImageChecksumTest = ImageFixture;
using Word = std::array<uint8_t, 4>;

// The word's four bytes in image order, least significant first.
Word ImageWord() {
  const auto& image = projectState.FlashImage;
  return {image[0x14], image[0x15], image[0x16], image[0x17]};
}

TEST_F(ImageChecksumTest, PageSumAddsLittleEndianHalfwords) {
  auto& image = projectState.FlashImage;
  image.fill(0xFF);
  // 256 halfwords of 0xFFFF sum to 256 × 65535 = 16776960.
  EXPECT_EQ(PageSum(0), 16776960u);
  EXPECT_EQ(PageSum(187), 16776960u);
  std::fill(image.begin() + 512, image.begin() + 1024, 0);
  EXPECT_EQ(PageSum(1), 0u);
  image[512] = 0x34;
  image[513] = 0x12;
  image[1022] = 0x01;
  image[1023] = 0x80;
  EXPECT_EQ(PageSum(1), 0x1234u + 0x8001u);
  EXPECT_EQ(PageSum(0), 16776960u);  // its neighbours are not counted
  EXPECT_EQ(PageSum(2), 16776960u);
}

TEST_F(ImageChecksumTest, WordAt0x14FollowsTheChecksumSource) {
  struct Case {
    uint32_t source;
    bool zeroPage;
    uint32_t result;
    Word bytes;
  } cases[] = {
      {0, false, 0x00FDFF02, {0x02, 0xFF, 0xFD, 0x00}},
      {0, true, 0x0604, {0x04, 0x06, 0x00, 0x00}},
      {1, true, 0x27011970, {0x70, 0x19, 0x01, 0x27}},
      {2, true, 0x44332211, {0x11, 0x22, 0x33, 0x44}},
      {3, true, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto& image = projectState.FlashImage;
    image.fill(0xFF);
    if (c.zeroPage) {
      std::fill(image.begin(), image.begin() + 512, 0);
      image[0] = 1, image[1] = 2, image[2] = 3, image[3] = 4;
      // The word is set to 0xFF so that a sum including it would differ.
      image[0x14] = image[0x15] = image[0x16] = image[0x17] = 0xFF;
    }
    projectState.fileWord14 = {0x11, 0x22, 0x33, 0x44};
    projectState.checksumSource = c.source;
    // Source 0 sums page 0 without the word's two halfwords: 254 × 65535 = 0xFDFF02, and on the
    // zero page 0x0201 + 0x0403 = 0x0604. Source 2 writes fileWord14 little-endian, source 3
    // writes all 0xFF, and source 1 writes a fixed value.
    EXPECT_EQ(ApplyImageChecksum(), c.result);
    EXPECT_EQ(ImageWord(), c.bytes);
  }
}

TEST_F(ImageChecksumTest, CalculatedWordIgnoresWhatTheWordHoldsAlready) {
  auto& image = projectState.FlashImage;
  std::fill(image.begin(), image.begin() + 512, 0);
  image[0x14] = 0x78, image[0x15] = 0x56, image[0x16] = 0x34, image[0x17] = 0x12;
  image[0x40] = 0x10;
  projectState.checksumSource = 0;
  EXPECT_EQ(ApplyImageChecksum(), 0x10u);
  // A second call gives the same sum, because the word just written is left out of it.
  EXPECT_EQ(ApplyImageChecksum(), 0x10u);
  EXPECT_EQ(ImageWord(), (Word{0x10, 0, 0, 0}));
}

TEST_F(ImageChecksumTest, FileWordIsTakenOutOfTheRecordsThatHoldIt) {
  const Word earlier = {0xA1, 0xA2, 0xA3, 0xA4};
  std::vector<std::string> filler;  // 40 records ahead of the word
  // Forty records from 0x81000 come first, so the word's records are not among the first slots of
  // the table.
  for (uint16_t i = 0; i < 40; ++i) filler.push_back(DataLine(0x1000 + 16 * i, Bytes(16, 8)));
  auto withFiller = [&](std::vector<std::string> tail) {
    std::vector<std::string> lines = {SegmentLine(0x8000)};
    lines.insert(lines.end(), filler.begin(), filler.end());
    lines.insert(lines.end(), tail.begin(), tail.end());
    lines.push_back(kEndLine);
    return lines;
  };
  const std::vector<uint8_t> record = {0, 1, 2, 3, 0x11, 0x22, 0x33, 0x44, 8, 9};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Word word;
    uint8_t byteBefore;  // the file's byte at 0x80013, next to the word
  } cases[] = {
      {"one record", withFiller({DataLine(0x0010, record)}), {0x11, 0x22, 0x33, 0x44}, 3},
      {"spread over two records",
       withFiller({DataLine(0x0010, {0, 1, 2, 3, 0x11, 0x22}), DataLine(0x0016, {0x33, 0x44, 9})}),
       {0x11, 0x22, 0x33, 0x44},
       3},
      {"record ends at 0x80013, its successor starts at 0x80014",
       withFiller({DataLine(0x0010, {0, 1, 2, 3}), DataLine(0x0014, {0x55, 0x66, 0x77, 0x88})}),
       {0x55, 0x66, 0x77, 0x88},
       3},
      {"only the upper half held",
       withFiller({DataLine(0x0016, {0x33, 0x44})}),
       {0xFF, 0xFF, 0x33, 0x44},
       0xFF},
      {"not held at all", withFiller({DataLine(0x0020, record)}), {0xFF, 0xFF, 0xFF, 0xFF}, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseVariant(kLinVariant);
    Load(c.lines);
    // A value no case expects, so a fileWord14 left over from earlier would show.
    projectState.fileWord14 = earlier;
    ClearFileWord14();
    EXPECT_EQ(projectState.fileWord14, c.word);
    BuildFlashImage();
    // Every byte the file gave for 0x80014 to 0x80017 has been blanked in the records.
    EXPECT_EQ(ImageWord(), (Word{0xFF, 0xFF, 0xFF, 0xFF}));
    // The bytes around the word stay the file's.
    EXPECT_EQ(projectState.FlashImage[0x13], c.byteBefore);
  }
}

TEST_F(ImageChecksumTest, SlotsPastTheTerminatorAreNotConsidered) {
  UseVariant(kLinVariant);
  Load({SegmentLine(0x8000), DataLine(0x0000, Bytes(16, 1)), DataLine(0x0020, Bytes(16, 2)),
        DataLine(0x0010, Bytes(16, 3)), kEndLine});
  Load({SegmentLine(0x8000), DataLine(0x0000, Bytes(16, 1)), kEndLine});
  // Slot 2 lies past the terminator and still covers 0x80010 to 0x8001F from the first file. It
  // gives no word and keeps its byte for 0x80014.
  ASSERT_EQ(projectState.HexRecordTable[2].Address(), 0x80010u);  // left by the earlier file
  ClearFileWord14();
  EXPECT_EQ(projectState.fileWord14, (Word{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(projectState.HexRecordTable[2].data[4], Bytes(16, 3)[4]);
}

TEST_F(ImageChecksumTest, OverlappingRecordsGiveUpTheWordAllTogether) {
  UseVariant(kLinVariant);
  Load({SegmentLine(0x8000), DataLine(0x0010, {0, 1, 2, 3, 0x55, 0x66, 0x77, 0x88}),
        DataLine(0x0014, {0x55, 0x66, 0x77, 0x88}), kEndLine});
  ClearFileWord14();
  // Both records hold the word. It is taken into fileWord14 and blanked in each record, so neither
  // puts it back into the image.
  EXPECT_EQ(projectState.fileWord14, (Word{0x55, 0x66, 0x77, 0x88}));
  BuildFlashImage();
  EXPECT_EQ(ImageWord(), (Word{0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace tolvik::testing
