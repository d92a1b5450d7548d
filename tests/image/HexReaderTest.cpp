#include <gtest/gtest.h>

#include <cstring>

#include "image/HexReader.h"
#include "image/ImageFixture.h"

namespace tolvik::testing {
namespace {

using Strings = std::vector<std::string>;
using HexReaderTest = ImageFixture;

TEST_F(HexReaderTest, StoresDataRecordsInFileOrderWithTheLoadSummary) {
  const auto a = Bytes(16, 1), b = Bytes(16, 2);
  const std::vector<uint8_t> c = {0xDE, 0xAD, 0xBE, 0xEF};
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

TEST_F(HexReaderTest, LoadEndsAtTheExactEndRecordOrAtTheEndOfTheFile) {
  const std::string one = DataLine(0x0100, Bytes(16, 3));
  const std::string two = DataLine(0x0110, Bytes(16, 4));
  struct Case {
    const char* name;
    Strings lines;
    uint32_t records;
  } cases[] = {
      {"end record first", {kEndLine, one}, 0},
      {"empty file", {}, 0},
      {"no end record", {one, two}, 2},
      {"lower-case end record is an ordinary line", {one, ":00000001ff", two, kEndLine}, 2},
      {"text after the end record in the same line", {one, kEndLine + "junk", two}, 1},
      {"blank lines and tabs between records", {one, "", "\t", two}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier load elsewhere in the flash must leave no trace.
    Load({DataLine(0x2000, Bytes(16, 9)), DataLine(0x4000, Bytes(16, 9))});
    Load(c.lines);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(projectState.hexRecordCount, c.records);
    EXPECT_EQ(projectState.hexByteCount, 16 * c.records);
    EXPECT_EQ(projectState.lastAddress, c.records ? 0x100u + 16 * c.records - 1 : 0u);
    EXPECT_EQ(MarkedPages(), c.records ? std::vector<size_t>{0} : std::vector<size_t>{});
    ExpectTerminatorAt(c.records);
  }
}

TEST_F(HexReaderTest, LinesThatGiveNoRecordLeaveNoGapInTheTable) {
  const auto a = Bytes(16, 1), b = Bytes(16, 2), c = Bytes(8, 3);
  Load({DataLine(0x0000, a), WithBadChecksum(DataLine(0x0010, Bytes(16, 5))), ":0000000000",
        DataLine(0x0020, b), HexLine(0x03, 0, {0, 0, 1, 0}), HexLine(0x05, 0, {0, 0, 1, 0}),
        WithBadChecksum(DataLine(0x0030, Bytes(16, 6))), DataLine(0x0040, c), kEndLine});
  EXPECT_EQ(boxes, (Strings{"checksum failure", "checksum failure"}));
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
  for (const std::string& path : {dir.Path("missing.hex"), dir.Path("")}) {
    SCOPED_TRACE(path);
    boxes.clear();
    projectState.hexFilePath = path;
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
  };
  for (const auto& line : bad) {
    SCOPED_TRACE(line);
    Load({DataLine(0x2000, Bytes(16, 9))});
    boxes.clear();
    // Nothing after the unreadable line is looked at: its checksum box never comes.
    Load({good, line, WithBadChecksum(good), good, kEndLine});
    EXPECT_EQ(boxes, Strings{"Invalid line in HEX-File"});
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
    EXPECT_EQ(projectState.usedPageCount, 0u);
    EXPECT_EQ(projectState.lastAddress, 0u);
    EXPECT_TRUE(MarkedPages().empty());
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
    size_t boxes;
  } cases[] = {
      {"LIN type 02", kLinVariant, SegmentLine(0x8000), 0x80014, 0},
      {"LIN type 04", kLinVariant, LinearLine(0x0008), 0x80014, 0},
      {"LIN type 02 of a higher block", kLinVariant, SegmentLine(0x9000), 0x90014, 0},
      {"LIN type 02, wrong checksum", kLinVariant, WithBadChecksum(SegmentLine(0x8000)), 0x14, 1},
      {"LIN type 04, wrong checksum", kLinVariant, WithBadChecksum(LinearLine(0x0008)), 0x14, 1},
      {"I2C type 02", kI2cVariant, SegmentLine(0x8000), 0x14, 0},
      {"I2C type 04", kI2cVariant, LinearLine(0x0008), 0x14, 0},
      {"I2C type 02, wrong checksum", kI2cVariant, WithBadChecksum(SegmentLine(0x8000)), 0x14, 0},
      {"I2C type 04, wrong checksum", kI2cVariant, WithBadChecksum(LinearLine(0x0008)), 0x14, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseVariant(c.variant);
    boxes.clear();
    Load({c.baseLine, DataLine(0x0014, data), kEndLine});
    EXPECT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0], "checksum failure");
    }
    EXPECT_EQ(projectState.hexRecordCount, 1u);
    ExpectSlot(0, c.address, data);
  }
}

TEST_F(HexReaderTest, EveryLoadStartsFromBaseZero) {
  UseVariant(kLinVariant);
  Load({SegmentLine(0x8000), DataLine(0x0100, {1}), kEndLine});
  ExpectSlot(0, 0x80100, {1});
  Load({DataLine(0x0100, {2}), kEndLine});
  EXPECT_EQ(projectState.segmentBase, 0u);
  ExpectSlot(0, 0x00100, {2});
}

TEST_F(HexReaderTest, ReloadingTheSameFileGivesTheSameTable) {
  UseVariant(kLinVariant);
  Load({SegmentLine(0x8000), DataLine(0x0000, Bytes(16, 1)), LinearLine(0x0009),
        DataLine(0x0100, Bytes(16, 2)), kEndLine});
  const auto first = projectState.HexRecordTable;
  const uint32_t records = projectState.hexRecordCount;
  LoadHexFile();
  EXPECT_EQ(projectState.hexRecordCount, records);
  EXPECT_EQ(0, std::memcmp(first.data(), projectState.HexRecordTable.data(),
                           sizeof(HexRecord) * (records + 1)));
  ExpectSlot(1, 0x90100, Bytes(16, 2));
}

TEST_F(HexReaderTest, LongRecordsFillConsecutiveSlotsOfSixteenBytes) {
  const auto data = Bytes(255, 7);
  const std::string line = DataLine(0x01F8, data);
  ASSERT_EQ(line.size(), kMaxRecordLineChars);
  Load({DataLine(0x0000, {0xAA}), line, DataLine(0x0400, {0xBB}), kEndLine});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(projectState.hexRecordCount, 1u + 16u + 1u);
  EXPECT_EQ(projectState.hexByteCount, 257u);
  EXPECT_EQ(projectState.lastAddress, 0x400u);
  EXPECT_EQ(MarkedPages(), (std::vector<size_t>{0, 1, 2}));
  for (size_t k = 0; k < 16; ++k) {
    const HexRecord& r = projectState.HexRecordTable[1 + k];
    EXPECT_EQ(r.Address(), 0x01F8u + 16 * k);
    EXPECT_EQ(r.length, k < 15 ? 16 : 15);
  }
  std::vector<uint8_t> expected = {0xAA};
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(0xBB);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseVariant(c.variant);
    boxes.clear();
    Load(c.lines);
    EXPECT_EQ(boxes, Strings{"HEX-File too large"});
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
    EXPECT_TRUE(MarkedPages().empty());
  }
}

TEST_F(HexReaderTest, RecordPastTheEndOfTheAddressSpaceIsUnreadable) {
  UseVariant(kLinVariant);
  Load({LinearLine(0xFFFF), DataLine(0xFFF8, Bytes(16, 1)), kEndLine});
  EXPECT_EQ(boxes, Strings{"Invalid line in HEX-File"});
  EXPECT_EQ(projectState.hexByteCount, 0u);
}

TEST(ParseHexLineTest, ReadsUpperAndLowerCaseFieldsAndReportsTheChecksum) {
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState, kI2cVariant);
  uint8_t data[kMaxRecordDataBytes] = {};
  uint32_t address = 0, count = 0;
  EXPECT_EQ(ParseHexLine(":0300300002337a1e", address, count, data), 1);
  EXPECT_EQ(address, 0x30u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(data[0], 0x02);
  EXPECT_EQ(data[2], 0x7A);
  count = 0;
  EXPECT_EQ(ParseHexLine(":0300300002337A1E trailing", address, count, data), 1);
  EXPECT_EQ(count, 3u);
}

}  // namespace
}  // namespace tolvik::testing
