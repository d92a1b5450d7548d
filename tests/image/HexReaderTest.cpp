/*
 * Loads hand-built Intel HEX files through ImageFixture::Load, which writes the lines to a fresh
 * scratch file and calls LoadHexFile. Each test then checks the load summary in projectState, the
 * slots of HexRecordTable up to the terminating slot, the page map, the recorded message boxes and
 * LastLoadFault. Many tests load another file first, so a refused or shorter load is seen to clear
 * or replace what the earlier one left. UseVariant switches between the I2C and LIN start-up
 * states, since the tests expect base records to move data only in LIN. The last test calls
 * ParseHexLine on single lines without any file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "image/HexReader.h"
#include "image/ImageFixture.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "support/NonRegularFiles.h"

namespace tolvik::testing {
namespace {

using Strings = std::vector<std::string>;
using HexReaderTest = ImageFixture;

// Records of 16, 16 and 4 bytes give 36 bytes and a last address of 0x400 + 4 - 1 = 0x403. The
// first two lie in page 0 and 0x400 lies in page 2 of 512-byte pages, so page 1 stays unmarked.
TEST_F(HexReaderTest, StoresDataRecordsInFileOrderWithTheLoadSummary) {
  const auto a = Bytes(16, 1), b = Bytes(16, 2);
  const std::vector<uint8_t> c = {0xDE, 0xAD, 0xBE, 0xEF};
  // Each pass writes a new file and reloads it, so the table must come out the same whichever line
  // end the file uses.
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CRLF");
    Load({DataLine(0x0000, a), DataLine(0x0010, b), DataLine(0x0400, c), kEndLine}, lineEnd);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(projectState.hexRecordCount, 3u);
    EXPECT_EQ(projectState.hexByteCount, 36u);
    EXPECT_EQ(projectState.lastAddress, 0x403u);
    EXPECT_EQ(projectState.usedPageCount, 2u);
    EXPECT_EQ(MarkedPages(), (std::vector<size_t>{0, 2}));
    ExpectSlot(0, 0x0000, a);
    ExpectSlot(1, 0x0010, b);
    ExpectSlot(2, 0x0400, c);
    ExpectTerminatorAt(3);
  }
}

// Files refused for their end record are in tests/e2e/RefusedFileTest.cpp.
TEST_F(HexReaderTest, AnyEndRecordWithItsChecksumEndsTheFileAndOnlyBlanksFollow) {
  const std::string one = DataLine(0x0100, Bytes(16, 3));
  const std::string two = DataLine(0x0110, Bytes(16, 4));
  struct Case {
    const char* name;
    Strings lines;
    // How many 16-byte data records the case's file holds from 0x100 before its end record; the
    // whole expected summary follows from it.
    uint32_t records;
  } cases[] = {
      {"end record first", {kEndLine}, 0},
      {"lower-case end record", {one, two, ":00000001ff"}, 2},
      {"end record with an address", {one, HexLine(0x01, 0x1234, {})}, 1},
      {"blank lines after the end record", {one, two, kEndLine, "", " \t", ""}, 2},
      {"blank lines and tabs between records", {one, "", "\t", two, kEndLine}, 2},
      // The end-of-file mark DOS-era tools write after the end record.
      {"Ctrl-Z after the end record", {one, two, kEndLine, "\x1A"}, 2},
      {"Ctrl-Z and blanks after the end record", {one, two, kEndLine, "", "\x1A ", ""}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier load elsewhere in the flash must leave no trace.
    Load({DataLine(0x2000, Bytes(16, 9)), DataLine(0x4000, Bytes(16, 9)), kEndLine});
    Load(c.lines);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(projectState.hexRecordCount, c.records);
    EXPECT_EQ(projectState.hexByteCount, 16 * c.records);
    // Two records give 0x100 + 32 - 1 = 0x11F. With none, lastAddress is 0 and no page is marked,
    // not even pages 16 and 32 left by the preceding load at 0x2000 and 0x4000.
    EXPECT_EQ(projectState.lastAddress, c.records ? 0x100u + 16 * c.records - 1 : 0u);
    EXPECT_EQ(MarkedPages(), c.records ? std::vector<size_t>{0} : std::vector<size_t>{});
    ExpectTerminatorAt(c.records);
  }
}

TEST_F(HexReaderTest, LinesThatGiveNoRecordLeaveNoGapInTheTable) {
  // ":0000000000" is a well-formed data record of zero bytes whose checksum is 00. Neither it nor
  // the type 03 and 05 lines may take a slot, so the data records fill slots 0 to 2 with 16 + 16 +
  // 8 = 40 bytes.
  const auto a = Bytes(16, 1), b = Bytes(16, 2), c = Bytes(8, 3);
  // A data record without data, start addresses.
  Load({DataLine(0x0000, a), ":0000000000", DataLine(0x0020, b), HexLine(0x03, 0, {0, 0, 1, 0}),
        HexLine(0x05, 0, {0, 0, 1, 0}), DataLine(0x0040, c), kEndLine});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(projectState.hexRecordCount, 3u);
  EXPECT_EQ(projectState.hexByteCount, 40u);
  ExpectSlot(0, 0x0000, a);
  ExpectSlot(1, 0x0020, b);
  ExpectSlot(2, 0x0040, c);
  ExpectTerminatorAt(3);
}

TEST_F(HexReaderTest, FileThatCannotBeOpenedKeepsTheEarlierTableButNoBytes) {
  const auto a = Bytes(16, 1);
  Load({DataLine(0x0200, a), DataLine(0x0210, a), kEndLine});
  // One path names a missing file, the other a file inside a directory that does not exist.
  for (const std::string& path : {dir.Path("missing.hex"), dir.Path("no-dir/f.hex")}) {
    SCOPED_TRACE(path);
    boxes.clear();
    projectState.hexFilePath = path;
    // An open failure zeroes the byte count and the page map. The record count, lastAddress (0x210
    // + 16 - 1 = 0x21F) and the slots of the earlier load stay as they were.
    LoadHexFile();
    EXPECT_EQ(boxes, Strings{"File Open Error"});
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_TRUE(MarkedPages().empty());
    EXPECT_EQ(projectState.hexRecordCount, 2u);
    EXPECT_EQ(projectState.lastAddress, 0x21Fu);
    ExpectSlot(1, 0x0210, a);
  }
}

TEST_F(HexReaderTest, AnUnreadableLineRefusesTheWholeFile) {
  const std::string good = DataLine(0x0010, {1, 2, 3, 4});
  const std::string bad[] = {
      "10001000" + good.substr(9),             // no colon
      ":1G0010000102030405",                   // byte count not hexadecimal
      ":0400X0000102030400",                   // address not hexadecimal
      ":040010Z00102030400",                   // type not hexadecimal
      ":04001000010203G4E2",                   // data byte not hexadecimal
      good.substr(0, good.size() - 2) + "x1",  // checksum not hexadecimal
      good.substr(0, good.size() - 2),         // checksum missing
      ":10001000010203",                       // shorter than its byte count needs
      ":",
      ":-4001000010203040A",  // a sign is no hex digit
      HexLine(0x02, 0, {}),   // no room for the four-digit segment value
      // Text after the checksum: a second record in the same line would be lost.
      DataLine(0x0020, {1, 2}) + DataLine(0x0022, {3, 4}),
      DataLine(0x0020, {1, 2}) + " " + DataLine(0x0022, {3, 4}), good + ";comment",
      kEndLine.substr(0, 10) + "0FF",  // an end record with a third checksum digit
      kEndLine + "x",
      HexLine(0x08, 0x0010, {1, 2, 3, 4}),  // a type that does not exist: a damaged data line
      HexLine(0x06, 0x0010, {1, 2, 3, 4}),
      HexLine(0x02, 0, {0x80, 0, 0, 0}),  // base records carry two bytes, no more, no less
      HexLine(0x04, 0, {0x08}), HexLine(0x01, 0, {0}),  // an end record carries nothing
  };
  for (const auto& line : bad) {
    SCOPED_TRACE(line);
    // Seeds a slot, a count and a page at 0x2000 so the refusal is seen to clear them. This file
    // has no end record, and whatever box it gives is cleared next.
    Load({DataLine(0x2000, Bytes(16, 9))});
    boxes.clear();
    // Nothing after the unreadable line is looked at: its checksum box never comes.
    Load({good, line, WithBadChecksum(good), good, kEndLine});
    EXPECT_EQ(boxes, Strings{"Invalid line in HEX-File"});
    // Lines are counted from 1, so the unreadable second line is reported as 2.
    EXPECT_EQ(LastLoadFault().line, 2u);
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
    EXPECT_EQ(projectState.usedPageCount, 0u);
    EXPECT_EQ(projectState.lastAddress, 0u);
    EXPECT_TRUE(MarkedPages().empty());
    // Slot 0 becomes the terminator, so the seeded record is no longer part of the used table.
    ExpectTerminatorAt(0);
  }
}

TEST_F(HexReaderTest, BaseRecordsPlaceTheDataInTheLinVariantOnly) {
  const std::vector<uint8_t> data = {1, 2, 3, 4};
  struct Case {
    const char* name;
    uint8_t variant;
    std::string baseLine;
    uint32_t address;
  } cases[] = {
      {"LIN type 02", kLinVariant, SegmentLine(0x8000), 0x80014},
      {"LIN type 04", kLinVariant, LinearLine(0x0008), 0x80014},
      {"LIN type 02 of a higher block", kLinVariant, SegmentLine(0x9000), 0x90014},
      {"I2C type 02", kI2cVariant, SegmentLine(0x8000), 0x14},
      {"I2C type 04", kI2cVariant, LinearLine(0x0008), 0x14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the whole project state, so each case starts with no base and no earlier table.
    UseVariant(c.variant);
    boxes.clear();
    Load({c.baseLine, DataLine(0x0014, data), kEndLine});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(projectState.hexRecordCount, 1u);
    // In LIN, type 02 value 0x8000 gives 0x8000 × 16 = 0x80000 and type 04 value 0x0008 gives 8 ×
    // 65536 = 0x80000. Both put offset 0x14 at 0x80014, while I2C keeps the record's own 0x14.
    ExpectSlot(0, c.address, data);
  }
}

TEST_F(HexReaderTest, EveryLoadStartsFromBaseZero) {
  UseVariant(kLinVariant);
  Load({SegmentLine(0x8000), DataLine(0x0100, {1}), kEndLine});
  ExpectSlot(0, 0x80100, {1});
  Load({DataLine(0x0100, {2}), kEndLine});
  // The second file has no base record, so its data at 0x100 must not inherit the 0x80000 base of
  // the first load.
  EXPECT_EQ(projectState.segmentBase, 0u);
  ExpectSlot(0, 0x00100, {2});
}

TEST_F(HexReaderTest, ReloadingTheSameFileGivesTheSameTable) {
  UseVariant(kLinVariant);
  // The type 04 record replaces the type 02 base. The second data record therefore lands at 9 ×
  // 65536 + 0x100 = 0x90100, not at 0x80100.
  Load({SegmentLine(0x8000), DataLine(0x0000, Bytes(16, 1)), LinearLine(0x0009),
        DataLine(0x0100, Bytes(16, 2)), kEndLine});
  const auto first = projectState.HexRecordTable;
  const uint32_t records = projectState.hexRecordCount;
  // hexFilePath still names the file just loaded, so this reads the same file a second time.
  LoadHexFile();
  EXPECT_EQ(projectState.hexRecordCount, records);
  // The comparison covers records + 1 slots, so the terminating slot must match too.
  EXPECT_EQ(0, std::memcmp(first.data(), projectState.HexRecordTable.data(),
                           sizeof(HexRecord) * (records + 1)));
  ExpectSlot(1, 0x90100, Bytes(16, 2));
}

TEST_F(HexReaderTest, LongRecordsFillConsecutiveSlotsOfSixteenBytes) {
  const auto data = Bytes(255, 7);
  const std::string line = DataLine(0x01F8, data);
  // A 255-byte record is the longest a byte count allows: a colon, 8 header digits, 510 data
  // digits and 2 checksum digits make 521 characters.
  ASSERT_EQ(line.size(), kMaxRecordLineChars);
  Load({DataLine(0x0000, {0xAA}), line, DataLine(0x0400, {0xBB}), kEndLine});
  EXPECT_TRUE(boxes.empty());
  // The long line takes 16 slots, fifteen of 16 bytes and one of 15 (240 + 15 = 255), between the
  // one-byte records before and after it.
  EXPECT_EQ(projectState.hexRecordCount, 1u + 16u + 1u);
  EXPECT_EQ(projectState.hexByteCount, 257u);
  EXPECT_EQ(projectState.lastAddress, 0x400u);
  // The long record covers 0x1F8 to 0x1F8 + 254 = 0x2F6, across pages 0 and 1.
  EXPECT_EQ(MarkedPages(), (std::vector<size_t>{0, 1, 2}));
  for (size_t k = 0; k < 16; ++k) {
    const HexRecord& r = projectState.HexRecordTable[1 + k];
    EXPECT_EQ(r.Address(), 0x01F8u + 16 * k);
    EXPECT_EQ(r.length, k < 15 ? 16 : 15);
  }
  std::vector<uint8_t> expected = {0xAA};
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(0xBB);
  // The slots hold the file's bytes in file order, with nothing lost or doubled at the cuts.
  EXPECT_EQ(TableBytes(), expected);
}

TEST_F(HexReaderTest, MoreThan7999SlotsRefusesTheFile) {
  auto fileOfSlots = [](size_t oneByteRecords, Strings tail) {
    Strings lines;
    for (size_t i = 0; i < oneByteRecords; ++i)
      lines.push_back(DataLine(static_cast<uint16_t>(i), {1}));
    lines.insert(lines.end(), tail.begin(), tail.end());
    lines.push_back(kEndLine);
    return lines;
  };
  // 7999 used slots, with the terminator in the next one, are still accepted.
  Load(fileOfSlots(7999, {}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(projectState.hexRecordCount, 7999u);
  ExpectTerminatorAt(7999);

  struct Case {
    const char* name;
    uint8_t variant;
    Strings lines;
  } cases[] = {
      {"8000 records", kI2cVariant, fileOfSlots(8000, {})},
      {"a 17-byte record needs the last two slots", kI2cVariant,
       fileOfSlots(7998, {DataLine(0x8000, Bytes(17, 1))})},
      {"a record split at 0x90000 needs the last two slots", kLinVariant,
       fileOfSlots(7998, {SegmentLine(0x8000), DataLine(0xFFF8, Bytes(16, 1))})},
  };
  // Every case asks for an 8000th slot: 8000 records; 7998 plus a 17-byte record split 16 + 1; or
  // 7998 plus 16 bytes from 0x8FFF8, cut 8 + 8 where 0x90000 starts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseVariant(c.variant);
    boxes.clear();
    Load(c.lines);
    EXPECT_EQ(boxes, Strings{kTextTableFull});
    // The refusal leaves nothing counted, not even the slots filled before the limit was reached.
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
    EXPECT_TRUE(MarkedPages().empty());
  }
}

TEST_F(HexReaderTest, RecordPastTheEndOfTheAddressSpaceIsUnreadable) {
  UseVariant(kLinVariant);
  // Base 0xFFFF × 65536 = 0xFFFF0000 plus 0xFFF8 puts the first byte at 0xFFFFFFF8, and sixteen
  // bytes run past the 32-bit address range.
  Load({LinearLine(0xFFFF), DataLine(0xFFF8, Bytes(16, 1)), kEndLine});
  EXPECT_EQ(boxes, Strings{"Invalid line in HEX-File"});
  EXPECT_EQ(projectState.hexByteCount, 0u);
}

TEST_F(HexReaderTest, FirstChecksumFailureRefusesTheWholeFile) {
  const std::string one = DataLine(0x0010, Bytes(16, 1));
  const std::string two = DataLine(0x0020, Bytes(16, 2));
  struct Case {
    const char* name;
    uint8_t variant;
    Strings lines;
    // The 1-based number of the first line with a bad checksum; base records count as lines too.
    uint32_t line;
  } cases[] = {
      {"I2C data line", kI2cVariant, {one, WithBadChecksum(two), WithBadChecksum(one)}, 2},
      {"LIN data line", kLinVariant, {SegmentLine(0x8000), one, WithBadChecksum(two)}, 3},
      {"LIN type 02", kLinVariant, {one, WithBadChecksum(SegmentLine(0x8000)), two}, 2},
      {"LIN type 04", kLinVariant, {WithBadChecksum(LinearLine(0x0008)), one, two}, 1},
      // What the I2C variant ignores is still checked: a damaged line may have been data.
      {"I2C type 02", kI2cVariant, {one, WithBadChecksum(SegmentLine(0x8000)), two}, 2},
      {"I2C type 04", kI2cVariant, {one, two, WithBadChecksum(LinearLine(0x0008))}, 3},
      {"start address", kI2cVariant, {one, WithBadChecksum(HexLine(0x05, 0, {0, 0, 1, 0}))}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines are counted alike whichever line end the file uses.
    for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
      // Resets the state for every line end, so each load starts from the same variant and an
      // empty table.
      UseVariant(c.variant);
      boxes.clear();
      Strings lines = c.lines;
      lines.push_back(kEndLine);
      Load(lines, lineEnd);
      // One box: nothing after the failing line is looked at.
      EXPECT_EQ(boxes, Strings{"checksum failure"});
      EXPECT_EQ(LastLoadFault().text, "checksum failure");
      EXPECT_EQ(LastLoadFault().line, c.line);
      EXPECT_EQ(projectState.hexByteCount, 0u);
      EXPECT_EQ(projectState.hexRecordCount, 0u);
      EXPECT_TRUE(MarkedPages().empty());
    }
  }
}

// The box is judged per line of the file, whatever slots the line is stored in.
TEST_F(HexReaderTest, BlockMappingBoxOncePerLineWhoseDataCross0x90000) {
  struct Case {
    const char* name;
    uint16_t address;  // after the segment record for 0x80000
    size_t count;
    // How many block-mapping boxes the load must show for the line under test.
    size_t boxes;
    std::vector<uint32_t> slots;  // address of each slot the line fills
  } cases[] = {
      {"16 bytes across", 0xFFF8, 16, 1, {0x8FFF8, 0x90000}},
      {"32 bytes whose second slot starts at 0x90000", 0xFFF0, 32, 1, {0x8FFF0, 0x90000}},
      {"long line across", 0xFF80, 255, 1, {}},
      {"ends on the last byte below", 0xFFF0, 16, 0, {0x8FFF0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseVariant(kLinVariant);
    boxes.clear();
    const auto data = Bytes(c.count, 5);
    // Records at 0x80000 and 0x80100 surround the line under test. Its slots therefore start at
    // index 1, and the record count is 2 plus its slots.
    Load({SegmentLine(0x8000), DataLine(0x0000, Bytes(16, 1)), DataLine(c.address, data),
          DataLine(0x0100, {1}), kEndLine});
    // 32 bytes from 0x8FFF0 fill slots at 0x8FFF0 and 0x90000 with no cut inside a slot, yet still
    // give the box. 16 bytes from 0x8FFF0 end at 0x8FFFF and give none.
    EXPECT_EQ(boxes, Strings(c.boxes, "Correct HEX-File for Blockmapping"));
    std::vector<uint32_t> slots = c.slots;
    if (slots.empty()) {
      // 0x80 bytes below the boundary in 8 slots, 127 from it in 8 more.
      for (uint32_t a = 0x8FF80; a < 0x90000; a += 16) slots.push_back(a);
      for (uint32_t a = 0x90000; a < 0x9007F; a += 16) slots.push_back(a);
    }
    ASSERT_EQ(projectState.hexRecordCount, 2 + slots.size());
    for (size_t k = 0; k < slots.size(); ++k) {
      EXPECT_EQ(projectState.HexRecordTable[1 + k].Address(), slots[k]) << k;
    }
    // The line's bytes lie in its slots in order, and at their addresses in the image.
    std::vector<uint8_t> stored;
    for (size_t k = 0; k < slots.size(); ++k) {
      const HexRecord& r = projectState.HexRecordTable[1 + k];
      stored.insert(stored.end(), r.data, r.data + r.length);
    }
    EXPECT_EQ(stored, data);
    BuildFlashImage();
    // With a base of 0x80000, the line's 16-bit address is also its offset in the image. Its bytes
    // lie there unbroken across 0x90000.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), projectState.FlashImage.begin() + c.address));
  }
}

TEST_F(HexReaderTest, DataAt16MegabytesOrAboveAreRefusedAtTheirLine) {
  UseVariant(kLinVariant);
  // The last byte the slot address can hold: stored (the range check is another's).
  Load({LinearLine(0x00FF), DataLine(0xFFF0, Bytes(16, 1)), kEndLine});
  EXPECT_EQ(projectState.hexByteCount, 16u);
  EXPECT_EQ(projectState.lastAddress, 0xFFFFFFu);

  boxes.clear();
  Load({LinearLine(0x00FF), DataLine(0xFFF8, Bytes(16, 1)), kEndLine});
  EXPECT_EQ(boxes, Strings{kTextBeyondAddressField});
  EXPECT_EQ(LastLoadFault().line, 2u);
  EXPECT_EQ(projectState.hexByteCount, 0u);

  boxes.clear();
  Load(
      {SegmentLine(0x8000), DataLine(0, {1}), LinearLine(0x0100), DataLine(0x0014, {2}), kEndLine});
  EXPECT_EQ(boxes, Strings{kTextBeyondAddressField});
  EXPECT_EQ(LastLoadFault().line, 4u);
}

TEST_F(HexReaderTest, OnlyARegularFileIsRead) {
  const NonRegularFiles special(dir.Path(""));
  ASSERT_TRUE(special.Made());
  const std::string huge = dir.Write("huge.hex", {DataLine(0, {1})});
  // The file starts with a valid line and is padded to one byte over kMaxHexFileBytes, so only its
  // size can refuse it.
  std::filesystem::resize_file(huge, kMaxHexFileBytes + 1);
  struct Case {
    std::string path;
    std::string box;
  } cases[] = {
      {special.Pipe(), kTextNotRegularFile},  // an open that waited would never return
      {special.Device(), kTextNotRegularFile},
      {dir.Path(""), kTextNotRegularFile},
      {huge, kTextTableFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Seeds a table so the refusal is seen to empty it.
    Load({DataLine(0x0000, {1}), kEndLine});
    boxes.clear();
    projectState.hexFilePath = c.path;
    LoadHexFile();
    EXPECT_EQ(boxes, Strings{c.box});
    // The file is refused before any line is read, so no line number is reported.
    EXPECT_EQ(LastLoadFault().line, 0u);
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
  }
}

TEST(ParseHexLineTest, ReadsUpperAndLowerCaseFieldsAndReportsTheChecksum) {
  // A plain TEST without the fixture, so the global projectState is brought to an I2C start-up
  // state by hand.
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState, kI2cVariant);
  uint8_t data[kMaxRecordDataBytes] = {};
  uint32_t address = 0, count = 0;
  // Lower-case digits parse. The bytes 03, 00, 30, 00, 02, 33 and 7A sum to 0xE2, and 0x100 - 0xE2
  // = 0x1E is the checksum.
  EXPECT_EQ(ParseHexLine(":0300300002337a1e", address, count, data), HexLineResult::kGood);
  EXPECT_EQ(address, 0x30u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(data[0], 0x02);
  EXPECT_EQ(data[2], 0x7A);
  count = 0;
  // Spaces and tabs after the checksum are accepted; any other trailing text makes the line
  // invalid.
  EXPECT_EQ(ParseHexLine(":0300300002337A1E \t", address, count, data), HexLineResult::kGood);
  EXPECT_EQ(count, 3u);
  count = 0;
  EXPECT_EQ(ParseHexLine(":0300300002337A1E trailing", address, count, data),
            HexLineResult::kInvalid);
  EXPECT_EQ(ParseHexLine(":0300300002337A1F", address, count, data),
            HexLineResult::kChecksumFailure);
  // Neither refused call wrote count, which stays at the 0 set before them.
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace tolvik::testing
