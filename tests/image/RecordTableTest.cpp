/*
 * Tests how hex records are stored in the record table and turned into a flash image. Each check
 * selects a variant with UseVariant, opens a load with BeginHexLoad, stores records, and closes it
 * with FinishHexLoad before reading the counts, marked pages, slots and warning boxes in
 * projectState. BuildFlashImage is called only after FinishHexLoad. The cases cover page marking,
 * the LIN split at 0x90000, warnings past the flash end, a full table, the LIN image window,
 * records whose bytes disagree, and loads that start from nothing.
 */
#include <gtest/gtest.h>

#include "image/ImageFixture.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "platform/Format.h"

namespace tolvik::testing {
namespace {

using Strings = std::vector<std::string>;
using Pages = std::vector<size_t>;
using RecordTableTest = ImageFixture;

// Every record stored through this helper must be accepted; an ASSERT failure here ends only the
// helper, and gtest still records the test as failed.
void Store(uint32_t address, const std::vector<uint8_t>& data) {
  ASSERT_EQ(StoreHexRecord(address, static_cast<uint32_t>(data.size()), data.data()),
            StoreResult::kStored);
}

// Pages are 0x200 bytes, counted from 0 for I2C and from 0x80000 for LIN. For example, 0x977F0 -
// 0x80000 = 0x177F0, which is page 187 (0xBB), and 0x20000 / 0x200 = 256 wraps to page 0.
TEST_F(RecordTableTest, RecordMarksThePagesOfItsFirstAndLastByte) {
  struct Case {
    uint8_t variant;
    uint32_t address;
    uint32_t count;
    Pages pages;
  } cases[] = {
      {kI2cVariant, 0x001F0, 16, {0}},  // ends on the page boundary: page 1 stays untouched
      {kI2cVariant, 0x001F8, 16, {0, 1}},
      {kI2cVariant, 0x00200, 1, {1}},
      {kLinVariant, 0x801F0, 16, {0}},
      {kLinVariant, 0x801FF, 2, {0, 1}},
      {kLinVariant, 0x977F0, 16, {187}},
      {kLinVariant, 0x977F8, 16, {187}},  // 0x97800 is page 188: no entry
      {kLinVariant, 0x98000, 16, {}},
      {kI2cVariant, 0x20000, 16, {0}},  // the page index is taken modulo 256
  };
  // Each case opens a fresh load, so the pages marked by an earlier case do not carry over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    UseVariant(c.variant);
    BeginHexLoad();
    Store(c.address, Bytes(c.count, 1));
    FinishHexLoad();
    EXPECT_EQ(MarkedPages(), c.pages);
    // The used page count must equal the number of marked pages, including zero for a record above
    // the window.
    EXPECT_EQ(projectState.usedPageCount, c.pages.size());
  }
}

// The window 0x80000 to 0x977FF is 0x17800 bytes: 6016 records of 16 bytes, 96256 bytes in all,
// which is 188 pages of 512 bytes each.
TEST_F(RecordTableTest, FullLinWindowUsesAll188Pages) {
  UseVariant(kLinVariant);
  BeginHexLoad();
  for (uint32_t address = 0x80000; address < 0x97800; address += 16) Store(address, Bytes(16, 2));
  FinishHexLoad();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(projectState.usedPageCount, 188u);
  EXPECT_EQ(projectState.hexRecordCount, 6016u);
  EXPECT_EQ(projectState.hexByteCount, 96256u);
  EXPECT_EQ(projectState.lastAddress, 0x977FFu);
}

// Under LIN, the record at 0x8FFF8 crosses 0x90000, so it is stored as two 8-byte slots. With the
// record before it that makes three slots, on pages 127 (0xFFE8 / 0x200) and 128 (0x10000 /
// 0x200).
TEST_F(RecordTableTest, LinRecordAcross0x90000IsSplitAtItsRealAddress) {
  const auto data = Bytes(16, 3);
  UseVariant(kLinVariant);
  BeginHexLoad();
  Store(0x8FFE8, Bytes(16, 4));
  Store(0x8FFF8, data);
  FinishHexLoad();
  EXPECT_EQ(boxes, Strings{"Correct HEX-File for Blockmapping"});
  EXPECT_EQ(projectState.hexRecordCount, 3u);
  EXPECT_EQ(projectState.hexByteCount, 32u);
  EXPECT_EQ(projectState.lastAddress, 0x90007u);
  EXPECT_EQ(MarkedPages(), (Pages{127, 128}));
  ExpectSlot(1, 0x8FFF8, {data.begin(), data.begin() + 8});
  ExpectSlot(2, 0x90000, {data.begin() + 8, data.end()});
  ExpectTerminatorAt(3);

  // Both halves land where they belong in the flash image.
  BuildFlashImage();
  // An address maps to an image offset by subtracting 0x80000, so 0x8FFF8 lands at offset 0xFFF8.
  EXPECT_TRUE(std::equal(data.begin(), data.end(), projectState.FlashImage.begin() + 0xFFF8));

  // Under I2C the same record is not split; it fills one slot, and only the address range warning
  // appears.
  UseVariant(kI2cVariant);
  boxes.clear();
  BeginHexLoad();
  Store(0x8FFF8, data);
  FinishHexLoad();
  EXPECT_EQ(projectState.hexRecordCount, 1u);
  ExpectSlot(0, 0x8FFF8, data);
  EXPECT_EQ(boxes, Strings{"Last address in file exceeds addressrange \n please check file"});
}

// Each limit is the last byte the flash accepts for that variant and size. A 4-byte record placed
// 3 below it ends exactly on the tested byte, and the record is still counted when the warning is
// shown.
TEST_F(RecordTableTest, LastAddressBeyondTheFlashOnlyWarns) {
  const std::string warning = "Last address in file exceeds addressrange \n please check file";
  struct Case {
    uint8_t variant;
    uint8_t largeFlash;
    uint32_t lastByte;
    bool warns;
  } cases[] = {
      {kI2cVariant, 1, 0x0F7FF, false}, {kI2cVariant, 1, 0x0F800, true},
      {kLinVariant, 0, 0x8F7FF, false}, {kLinVariant, 0, 0x8F800, true},
      {kLinVariant, 1, 0x977FF, false}, {kLinVariant, 1, 0x97800, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastByte);
    UseVariant(c.variant);
    projectState.largeFlash = c.largeFlash;
    boxes.clear();
    BeginHexLoad();
    Store(c.lastByte - 3, {1, 2, 3, 4});
    FinishHexLoad();
    EXPECT_EQ(boxes, c.warns ? Strings{warning} : Strings{});
    EXPECT_EQ(projectState.hexByteCount, 4u);
    EXPECT_EQ(projectState.lastAddress, c.lastByte);
  }
}

// The table takes 7999 data records, and slot 7999 holds the terminator. The 8000th store is
// refused, and the counts stay at 7999.
TEST_F(RecordTableTest, FullTableTakesNoMoreRecords) {
  BeginHexLoad();
  const uint8_t byte = 0x5A;
  for (uint32_t i = 0; i < 7999; ++i) ASSERT_EQ(StoreHexRecord(i, 1, &byte), StoreResult::kStored);
  EXPECT_EQ(StoreHexRecord(0x9000, 1, &byte), StoreResult::kTableFull);
  FinishHexLoad();
  EXPECT_EQ(projectState.hexRecordCount, 7999u);
  EXPECT_EQ(projectState.hexByteCount, 7999u);
  ExpectTerminatorAt(7999);
}

// The LIN image covers 0x80000 to 0x977FF only. Records below or above that range, and the bytes
// of a record that run past its top, are left out, and repeated equal bytes are written once.
TEST_F(RecordTableTest, FlashImageHoldsTheRecordsOfTheLinWindowOnly) {
  UseVariant(kLinVariant);
  BeginHexLoad();
  Store(0x7FFF0, Bytes(16, 1));                             // below the window
  Store(0x98000, Bytes(16, 1));                             // above it
  Store(0x80100, Bytes(16, 5));                             // page 0
  Store(0x801F8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});  // runs on into page 1
  Store(0x80200, {9, 10});                                  // page 1: repeats the same bytes
  Store(0x977F8, Bytes(16, 6));                             // the bytes past 0x977FF are dropped
  FinishHexLoad();
  BuildFlashImage();
  const auto& image = projectState.FlashImage;

  const auto page0 = Bytes(16, 5);
  EXPECT_TRUE(std::equal(page0.begin(), page0.end(), image.begin() + 0x100));
  const std::vector<uint8_t> seam(image.begin() + 0x1F8, image.begin() + 0x204);
  EXPECT_EQ(seam, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  const auto top = Bytes(16, 6);
  // The last 8 bytes of the image are 0x977F8 to 0x977FF, the first half of the record at 0x977F8.
  EXPECT_TRUE(std::equal(top.begin(), top.begin() + 8, image.end() - 8));

  // Everything else is erased flash.
  for (size_t i = 0; i < image.size(); ++i) {
    // The written ranges are 0x100 to 0x10F, 0x1F8 to 0x203 (the seam across pages 0 and 1), and
    // the final 8 bytes.
    const bool written =
        (i >= 0x100 && i < 0x110) || (i >= 0x1F8 && i < 0x204) || i >= image.size() - 8;
    if (!written) {
      ASSERT_EQ(image[i], 0xFF) << i;
    }
  }
}

// Two records that give one address different bytes cannot both be programmed; the
// one that disagrees is not stored, and the table says which line gave the other.
TEST_F(RecordTableTest, RecordThatDisagreesWithAnEarlierOneIsNotStored) {
  const auto data = Bytes(16, 3);
  for (const uint8_t variant : {kI2cVariant, kLinVariant}) {
    UseVariant(variant);
    // LIN addresses are offset into the 0x80000 window, so the same relative layout is tested
    // under both variants.
    const uint32_t base = variant == kLinVariant ? 0x80000 : 0;
    BeginHexLoad();
    // The last argument is the source line number, which the disagreement report quotes.
    ASSERT_EQ(StoreHexRecord(base + 0x100, 16, data.data(), 7), StoreResult::kStored);
    // The same bytes again, and a record that overlaps half of it with the same bytes.
    ASSERT_EQ(StoreHexRecord(base + 0x100, 16, data.data(), 8), StoreResult::kStored);
    ASSERT_EQ(StoreHexRecord(base + 0x108, 8, data.data() + 8, 9), StoreResult::kStored);
    std::vector<uint8_t> other(data.begin() + 4, data.end());
    // other starts at data[4], so other[5] is data[9], at address base + 0x104 + 5 = base + 0x109.
    // That is the address the message must name.
    other[5] ^= 0x01;
    EXPECT_EQ(StoreHexRecord(base + 0x104, 12, other.data(), 12), StoreResult::kDisagrees);
    // Storing by line returns 0 for the same refused record.
    EXPECT_EQ(StoreRecordOfLine(base + 0x104, 12, other.data(), 12), 0);
    EXPECT_EQ(boxes.back(), DisagreementText(7, 12, base + 0x109));
    EXPECT_EQ(boxes.back(), Format("Lines 7 and 12 give different bytes for address 0x%05X \n "
                                   "Download aborted, please check file",
                                   base + 0x109));
    EXPECT_EQ(LastLoadFault().line, 12u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
  }
}

// Each load starts from nothing: the bytes an earlier load gave an address do not
// stand against the next file's, also where the earlier load's memory is used again.
TEST_F(RecordTableTest, NewLoadForgetsTheBytesOfTheLoadBefore) {
  UseVariant(kI2cVariant);
  for (const uint8_t fill : {0x11, 0x22, 0x33}) {
    BeginHexLoad();
    // The three addresses are stored again on each pass with a new fill value. Every store must
    // succeed, which shows that the bytes of the previous load are not compared.
    for (uint32_t address : {0x100u, 0x1100u, 0x9000u}) {
      const auto data = Bytes(16, fill);
      ASSERT_EQ(StoreHexRecord(address, 16, data.data(), 1), StoreResult::kStored)
          << "fill " << int{fill} << " at " << address;
    }
  }
}

}  // namespace
}  // namespace tolvik::testing
