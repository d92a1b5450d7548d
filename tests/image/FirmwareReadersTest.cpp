// The ELF, S-record and raw binary readers: what they put into the record table,
// and the files they refuse. The same images in every form, made by the ARM
// toolchain, are compared end to end in tests/e2e/FirmwareFormatsTest.cpp.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/FirmwareFormat.h"
#include "image/ImageFixture.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "platform/Format.h"

namespace tolvik::testing {
namespace {

const std::string kFirmware = TOLVIK_FIRMWARE_DIR;

// One S-record: type digit, address of 2, 3 or 4 bytes, data, checksum.
std::string SLine(char type, uint32_t address, size_t addressBytes,
                  const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(addressBytes + data.size() + 1));
  for (size_t i = addressBytes; i-- > 0;) bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<uint8_t>(~sum));
  std::string line = {'S', type};
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint8_t b : bytes) {
    line += kDigits[b >> 4];
    line += kDigits[b & 0xF];
  }
  return line;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FirmwareReadersTest : public ImageFixture {
 protected:
  void LoadFile(const std::string& path, std::optional<uint32_t> base = {}) {
    projectState.hexFilePath = path;
    projectState.binaryBase = base;
    LoadHexFile();
  }
  void LoadSRecords(const std::vector<std::string>& lines) {
    LoadFile(dir.Write("f" + std::to_string(fileSerial++) + ".s19", lines));
  }
  void ExpectRefused(const std::string& box) {
    EXPECT_EQ(boxes, std::vector<std::string>{box});
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(projectState.hexRecordCount, 0u);
    ExpectTerminatorAt(0);
  }
};

TEST_F(FirmwareReadersTest, FormatIsFoundFromTheContentNotTheName) {
  const std::string elfCopy = dir.Path("firmware.hex");
  std::filesystem::copy_file(kFirmware + "/dormex.elf", elfCopy);
  struct Case {
    std::string file;
    bool baseGiven;
    FirmwareFormat format;
  } cases[] = {
      {elfCopy, false, FirmwareFormat::kElf},
      {kFirmware + "/dormex.srec", false, FirmwareFormat::kSRecord},
      {kFirmware + "/dormex.hex", false, FirmwareFormat::kIntelHex},
      {kFirmware + "/dormex.bin", false, FirmwareFormat::kBinary},
      {kFirmware + "/dormex.bin", true, FirmwareFormat::kBinary},
      {kFirmware + "/dormex.hex", true, FirmwareFormat::kIntelHex},
      // Blank and other text is the HEX reader's to judge; with --base it is a binary.
      {dir.Write("blank.bin", {"", "  "}), false, FirmwareFormat::kIntelHex},
      {dir.Write("text.bin", {"garbage"}), false, FirmwareFormat::kIntelHex},
      {dir.Write("text2.bin", {"garbage"}), true, FirmwareFormat::kBinary},
      {dir.Write("indented.mot", {"  S9030000FC"}), false, FirmwareFormat::kSRecord},
      {dir.Path("missing.elf"), true, FirmwareFormat::kIntelHex},
      {dir.Path(""), false, FirmwareFormat::kIntelHex},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(DetectFirmwareFormat(c.file, c.baseGiven), c.format);
  }
}

TEST_F(FirmwareReadersTest, ElfSegmentsLoadAtTheirPhysicalAddressesWithoutReservedMemory) {
  UseVariant(kLinVariant);
  LoadFile(kFirmware + "/dormex.elf");
  EXPECT_EQ(boxes, std::vector<std::string>{});
  // The initialised data run from RAM at 0x20000000 but lie in flash after the
  // code, and the 64 bytes that only reserve RAM take no room: the table holds
  // exactly what objcopy writes as a binary.
  const std::vector<uint8_t> binary = ReadFile(kFirmware + "/dormex.bin");
  EXPECT_EQ(TableBytes(), binary);
  EXPECT_EQ(projectState.lastAddress, 0x80000u + binary.size() - 1);
  ExpectSlot(0, 0x80000, {binary.begin(), binary.begin() + 16});
}

TEST_F(FirmwareReadersTest, SRecordsOfEveryAddressWidthLandWhereTheySay) {
  UseVariant(kLinVariant);
  const std::vector<uint8_t> a = Bytes(16, 1), b = Bytes(20, 2), c = Bytes(4, 3);
  LoadSRecords({SLine('0', 0, 2, {'f', 'w'}), SLine('1', 0x1234, 2, a), SLine('2', 0x080100, 3, b),
                SLine('3', 0x00080200, 4, c), SLine('5', 3, 2, {}), SLine('9', 0, 2, {}), "",
                "  "});
  EXPECT_EQ(boxes, std::vector<std::string>{});
  EXPECT_EQ(projectState.hexRecordCount, 4u);  // the 20 bytes take two slots
  ExpectSlot(0, 0x1234, a);
  ExpectSlot(1, 0x80100, {b.begin(), b.begin() + 16});
  ExpectSlot(2, 0x80110, {b.begin() + 16, b.end()});
  ExpectSlot(3, 0x80200, c);
  ExpectTerminatorAt(4);
  EXPECT_EQ(projectState.hexByteCount, 40u);
}

// A file written in lower case throughout is the same file: its digits were always
// read in either case, and so is the S of each record.
TEST_F(FirmwareReadersTest, SRecordsInLowerCaseAreSRecords) {
  std::string data = SLine('1', 0x0120, 2, Bytes(8, 5));
  std::string end = SLine('9', 0, 2, {});
  for (std::string* line : {&data, &end}) {
    for (char& c : *line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const std::string file = dir.Write("lower.s19", {data, end, "\x1A"});
  EXPECT_EQ(DetectFirmwareFormat(file, false), FirmwareFormat::kSRecord);
  LoadFile(file);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  ExpectSlot(0, 0x0120, Bytes(8, 5));
  // A damaged one is refused as the S-record file it is.
  boxes.clear();
  LoadSRecords({data, "s1", end});
  ExpectRefused("Invalid line in S-Record-File");
}

// A run of bytes is cut where a HEX converter cuts it: never across a 64 KiB
// boundary, so never across the LIN block boundary 0x90000 (and no box for it).
TEST_F(FirmwareReadersTest, BytesAreCutAt64KiB) {
  const std::vector<uint8_t> data = Bytes(32, 4);
  UseVariant(kLinVariant);
  LoadSRecords({SLine('2', 0x08FFF8, 3, data), SLine('8', 0, 3, {})});
  EXPECT_EQ(boxes, std::vector<std::string>{});
  ExpectSlot(0, 0x8FFF8, {data.begin(), data.begin() + 8});
  ExpectSlot(1, 0x90000, {data.begin() + 8, data.begin() + 24});
  ExpectSlot(2, 0x90010, {data.begin() + 24, data.end()});
  EXPECT_EQ(projectState.hexRecordCount, 3u);
}

// The I2C flash is reached at offsets from 0 or through its bus window at 0x80000;
// any other address would land on the flash only by losing its high bits.
TEST_F(FirmwareReadersTest, I2cTakesTheFlashAndItsBusWindowOnly) {
  const std::vector<uint8_t> data = Bytes(16, 4);
  struct Case {
    uint32_t address;
    uint32_t offset;   // where the bytes land
    uint32_t outside;  // or the first address the refusal names
  } cases[] = {
      {0x00000, 0x0000, 0},        {0x0F7F0, 0xF7F0, 0},  {0x80000, 0x0000, 0},
      {0x8F7F0, 0xF7F0, 0},        {0x0F7F8, 0, 0x0F800}, {0x8F7F8, 0, 0x8F800},
      {0x2000004C, 0, 0x2000004C}, {0x13880, 0, 0x13880}, {0x90000, 0, 0x90000},
      {0x7FFF8, 0, 0x7FFF8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    boxes.clear();
    LoadSRecords({SLine('1', 0x200, 2, {1}), SLine('3', c.address, 4, data), SLine('7', 0, 4, {})});
    if (c.outside == 0) {
      EXPECT_EQ(boxes, std::vector<std::string>{});
      ExpectSlot(1, c.offset, data);
      continue;
    }
    ExpectRefused(
        Format("Data at 0x%X lie outside the flash (0x0000 to 0xF7FF, or 0x80000 to "
               "0x8F7FF) \n Download aborted, please check the file's addresses",
               c.outside));
    EXPECT_EQ(LastLoadFault().line, 2u);
  }
}

TEST_F(FirmwareReadersTest, BadSRecordFilesAreRefusedAtTheFirstBadLine) {
  const std::string good = SLine('1', 0x0000, 2, Bytes(8, 5));
  std::string badChecksum = good;
  badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
  std::string shortCount = good;
  shortCount.replace(2, 2, "0A");
  struct Case {
    std::string line;
    std::string box;
  } cases[] = {
      {badChecksum, "checksum failure"},
      {good + "S9030000FC", "Invalid line in S-Record-File"},  // a second record on the line
      {good + " x", "Invalid line in S-Record-File"},
      {shortCount, "Invalid line in S-Record-File"},
      {good.substr(0, good.size() - 2), "Invalid line in S-Record-File"},
      {SLine('4', 0, 2, {1}), "Invalid line in S-Record-File"},
      {SLine('1', 0, 2, {0x12}).replace(8, 2, "G2"), "Invalid line in S-Record-File"},
      {"S1", "Invalid line in S-Record-File"},
      {std::string(600, '0'), "Invalid line in S-Record-File"},
      {SLine('5', 2, 2, {}), "S-Record count does not match the data records"},
      // A data record whose type digit turned into a termination record's.
      {SLine('8', 0x000010, 3, Bytes(8, 7)), "Invalid line in S-Record-File"},
      {SLine('0', 0, 2, {'f', 'w'}),
       "S-Record-File has a header record (S0) after its first record \n Download aborted, "
       "please check file"},
      {SLine('3', 0xFFFFFFF8, 4, Bytes(16, 6)), "Data beyond the 32-bit address space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    boxes.clear();
    LoadSRecords({good, c.line, SLine('1', 0x0010, 2, Bytes(8, 7)), SLine('9', 0, 2, {})});
    ExpectRefused(c.box);
    EXPECT_EQ(LastLoadFault().line, 2u);
  }
}

TEST_F(FirmwareReadersTest, RefusedElfFilesLeaveNoTable) {
  std::vector<uint8_t> elf = ReadFile(kFirmware + "/dormex.elf");
  // The first program header's file offset (e_phoff at 28; p_offset at 4 in the entry)
  // moved past the end of the file.
  const uint32_t phoff = elf[28] | elf[29] << 8 | elf[30] << 16 | uint32_t{elf[31]} << 24;
  elf[phoff + 4 + 3] = 0x7F;
  const std::string outside = dir.Write(
      "outside.elf", {std::string(reinterpret_cast<const char*>(elf.data()), elf.size())}, "");
  // The whole file is read at once: one byte past 256 MiB is refused before that.
  const std::string large = dir.Path("large.elf");
  std::filesystem::copy_file(kFirmware + "/dormex.elf", large);
  std::filesystem::resize_file(large, 256 * 1024 * 1024 + 1);
  struct Case {
    std::string file;
    std::string box;
  } cases[] = {
      {kFirmware + "/x86-32.o", "ELF-File is not 32-bit little-endian ARM"},
      {kFirmware + "/x86-64.o", "ELF-File is not 32-bit little-endian ARM"},
      {kFirmware + "/arm-big-endian.o", "ELF-File is not 32-bit little-endian ARM"},
      {kFirmware + "/dormex.o", "ELF-File has no loadable data"},
      {outside, "ELF-File segment cannot be read"},
      {large, "ELF-File too large"},
      {dir.Write("stub.elf",
                 {"\x7F"
                  "ELF"},
                 ""),
       "ELF-File cannot be read"},
  };
  for (const uint8_t variant : {kI2cVariant, kLinVariant}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      UseVariant(variant);
      LoadFile(kFirmware + "/dormex.elf");
      boxes.clear();
      LoadFile(c.file);
      ExpectRefused(c.box);
    }
  }
}

TEST_F(FirmwareReadersTest, BinaryLoadsFromItsBaseAndNeedsOne) {
  UseVariant(kLinVariant);
  const std::vector<uint8_t> data = Bytes(40, 8);
  const std::string file = dir.Write("fw.bin", {std::string(data.begin(), data.end())}, "");
  LoadFile(file, 0x80008);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  ExpectSlot(0, 0x80008, {data.begin(), data.begin() + 16});
  ExpectSlot(2, 0x80028, {data.begin() + 32, data.end()});
  EXPECT_EQ(projectState.lastAddress, 0x8002Fu);

  LoadFile(file);
  ExpectRefused(kTextNotFirmware);
  // Named at the first line that holds what no text holds.
  boxes.clear();
  LoadFile(dir.Write("damaged.txt", {"notes", "more notes", "\x01"}, "\n"));
  ExpectRefused(kTextNotFirmware);
  EXPECT_EQ(LastLoadFault().line, 3u);

  // One byte more than every slot holds is refused before it is read, as larger
  // than any flash, not as a HEX file's count of records.
  std::filesystem::resize_file(file, (kHexRecordSlots - 1) * kHexRecordDataBytes + 1);
  boxes.clear();
  LoadFile(file, 0);
  ExpectRefused("Raw binary too large: the largest flash holds 96256 bytes");
}

}  // namespace
}  // namespace tolvik::testing
