// Several firmware files loaded into one image (`tolvik flash boot.hex app.hex`):
// each read by its own reader and placed by its own addresses, bytes two files
// give alike accepted, an address they disagree on refused with both files named.
#include <fstream>

#include "image/ImageFixture.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"

namespace tolvik::testing {
namespace {

class SeveralFilesTest : public ImageFixture {
 protected:
  std::string Hex(const std::vector<std::string>& lines) {
    std::vector<std::string> withEnd = lines;
    withEnd.push_back(kEndLine);
    return dir.Write("f" + std::to_string(fileSerial++) + ".hex", withEnd);
  }
  std::string Binary(const std::vector<uint8_t>& bytes) {
    const std::string path = dir.Path("b" + std::to_string(fileSerial++) + ".bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static void LoadFiles(const std::vector<FirmwarePart>& files) {
    projectState.hexFilePath = files.front().path;
    projectState.binaryBase = files.front().base;
    projectState.moreFirmwareFiles.assign(files.begin() + 1, files.end());
    LoadHexFile();
  }
  // The image a download would program: address of each used slot and its bytes.
  static std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Slots() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> slots;
    for (uint32_t i = 0; i < projectState.hexRecordCount; ++i) {
      const HexRecord& r = projectState.HexRecordTable[i];
      slots.push_back({r.Address(), std::vector<uint8_t>(r.data, r.data + r.length)});
    }
    return slots;
  }
};

TEST_F(SeveralFilesTest, TwoFilesMakeTheImageOfTheirMergedFile) {
  const auto boot = Bytes(48, 1);
  const auto app = Bytes(32, 2);
  const std::vector<std::string> bootLines = {
      DataLine(0x0000, {boot.begin(), boot.begin() + 16}),
      DataLine(0x0010, {boot.begin() + 16, boot.begin() + 32}),
      DataLine(0x0020, {boot.begin() + 32, boot.end()})};
  const std::vector<std::string> appLines = {DataLine(0x1000, {app.begin(), app.begin() + 16}),
                                             DataLine(0x1010, {app.begin() + 16, app.end()})};
  std::vector<std::string> merged = bootLines;
  merged.insert(merged.end(), appLines.begin(), appLines.end());
  LoadFiles({{Hex(merged), {}}});
  const auto whole = Slots();
  const uint32_t pages = projectState.usedPageCount;

  LoadFiles({{Hex(bootLines), {}}, {Hex(appLines), {}}});
  EXPECT_TRUE(LastLoadFault().text.empty());
  EXPECT_EQ(Slots(), whole);
  EXPECT_EQ(projectState.hexByteCount, 80u);
  EXPECT_EQ(projectState.usedPageCount, pages);
  EXPECT_EQ(projectState.lastAddress, 0x101Fu);
  EXPECT_TRUE(boxes.empty());
}

// A boot loader and an application that both carry a shared table: the same bytes
// at the same address from two files are one and the same data.
TEST_F(SeveralFilesTest, BytesTwoFilesGiveAlikeAreAccepted) {
  const auto shared = Bytes(16, 3);
  LoadFiles({{Hex({DataLine(0x0200, shared), DataLine(0x0000, Bytes(16, 4))}), {}},
             {Hex({DataLine(0x0208, {shared.begin() + 8, shared.end()})}), {}}});
  EXPECT_TRUE(LastLoadFault().text.empty());
  EXPECT_EQ(projectState.hexByteCount, 40u);
}

TEST_F(SeveralFilesTest, AnAddressTwoFilesDisagreeOnRefusesTheLoadNamingBoth) {
  auto other = Bytes(16, 5);
  other[5] ^= 0xFF;
  const std::string boot = Hex({DataLine(0x0000, Bytes(16, 6)), DataLine(0x0300, Bytes(16, 5))});
  const std::string app = Hex({DataLine(0x1000, Bytes(16, 7)), DataLine(0x0300, other)});
  LoadFiles({{boot, {}}, {app, {}}});

  const LoadFault& fault = LastLoadFault();
  EXPECT_EQ(fault.file, app);
  EXPECT_EQ(fault.line, 2u);
  ASSERT_TRUE(fault.conflict);
  EXPECT_EQ(fault.conflict->earlierFile, boot);
  EXPECT_EQ(fault.conflict->earlierLine, 2u);
  EXPECT_EQ(fault.conflict->address, 0x0305u);
  EXPECT_EQ(boxes, std::vector<std::string>{"Two files give different bytes for address 0x00305 \n "
                                            "Download aborted, please check the files"});
  EXPECT_EQ(projectState.hexByteCount, 0u);
  ExpectTerminatorAt(0);
}

// Each file is judged alone first: its own refusals name it and its line, and
// within one file two lines still disagree as lines.
TEST_F(SeveralFilesTest, EachFileIsRefusedUnderItsOwnName) {
  const std::string good = Hex({DataLine(0x0000, Bytes(16, 8))});
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::string box;
    uint32_t line;
  } cases[] = {
      {"bad checksum", {DataLine(0x0100, Bytes(4, 1)), WithBadChecksum(DataLine(0x0104, Bytes(4, 2)))},
       "checksum failure", 2},
      {"two lines disagree",
       {DataLine(0x0100, {1, 2}), DataLine(0x0100, {1, 3})},
       "Lines 1 and 2 give different bytes for address 0x00101 \n Download aborted, please check "
       "file",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const std::string second = Hex(c.lines);
    LoadFiles({{good, {}}, {second, {}}});
    EXPECT_EQ(LastLoadFault().file, second);
    EXPECT_EQ(LastLoadFault().line, c.line);
    EXPECT_FALSE(LastLoadFault().conflict);
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
  }
}

// The I2C variant ignores a HEX file's base records and takes an image linked at
// the bus window 0x80000 as flash offset 0, file by file: a binary at 0x80200 and
// a HEX file at 0x0200 under a base record meet at the same offset.
TEST_F(SeveralFilesTest, I2cAddressRulesHoldForEveryFile) {
  const auto bytes = Bytes(32, 9);
  const std::string hex = Hex({LinearLine(0x0009), DataLine(0x0200, {bytes.begin(), bytes.begin() + 16})});
  LoadFiles({{hex, {}}, {Binary(bytes), 0x80200}});
  EXPECT_TRUE(LastLoadFault().text.empty());
  EXPECT_EQ(Slots().front().first, 0x0200u);
  EXPECT_EQ(projectState.lastAddress, 0x021Fu);

  auto differing = bytes;
  differing[3] ^= 1;
  LoadFiles({{hex, {}}, {Binary(differing), 0x80200}});
  ASSERT_TRUE(LastLoadFault().conflict);
  EXPECT_EQ(LastLoadFault().conflict->address, 0x0203u);
  EXPECT_EQ(LastLoadFault().line, 0u);
  EXPECT_EQ(LastLoadFault().conflict->earlierLine, 2u);
}

// LIN takes base records, but each file only its own: a file without one starts
// at 0 even after a file that moved to 0x80000.
TEST_F(SeveralFilesTest, EveryFileIsPlacedByItsOwnBaseRecords) {
  UseVariant(kLinVariant);
  LoadFiles({{Hex({LinearLine(0x0008), DataLine(0x0000, Bytes(16, 10))}), {}},
             {Hex({DataLine(0x0200, Bytes(16, 11))}), {}}});
  EXPECT_TRUE(LastLoadFault().text.empty());
  ASSERT_EQ(Slots().size(), 2u);
  EXPECT_EQ(Slots()[0].first, 0x80000u);
  EXPECT_EQ(Slots()[1].first, 0x00200u);
}

}  // namespace
}  // namespace tolvik::testing
