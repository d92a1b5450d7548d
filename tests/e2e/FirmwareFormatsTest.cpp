// One program, built by the ARM toolchain for each variant and written by objcopy
// as ELF, Intel HEX, S-records and raw binary: every form must show the same in
// `info` and leave the same flash, byte for byte; a refused file leaves the flash
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/HexImage.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"

namespace tolvik::e2e {
namespace {

struct Form {
  const char* extension;
  const char* type;  // the start of `info`'s first line
  std::vector<std::string> args;
};
const Form kForms[] = {
    {".hex", "file type: Intel HEX", {}},
    {".elf", "file type: ELF", {}},
    {".srec", "file type: S-records", {}},
    {".bin", "file type: raw binary at 0x80000", {"--base", "0x80000"}},
};

struct FormatVariant {
  const char* name;
  const char* program;  // both linked at 0x80000
  uint32_t flashBytes;
};
const FormatVariant kFormatVariants[] = {{"i2c", "dormex", 63488}, {"lin", "velkan", 96256}};

std::vector<uint8_t> FormatsPattern(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + (i >> 9));
  return bytes;
}

std::string WithoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

class FirmwareFormatsTest : public ::testing::Test {
 protected:
  // `tolvik flash --simulate` of FILE onto a flash that holds old contents; the
  // flash it leaves (empty when no simulated dongle was even opened).
  std::vector<uint8_t> Flash(const FormatVariant& v, const std::string& file,
                             const std::vector<std::string>& extra) {
    WriteBytes(dir / "in.bin", FormatsPattern(v.flashBytes));
    std::filesystem::remove(dir.Path() / "out.bin");
    std::vector<std::string> args{
        "flash",          "--simulate",   "--variant",       v.name,
        "--sim-flash-in", dir / "in.bin", "--sim-flash-out", dir / "out.bin"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(file);
    outcome = RunTolvik(args);
    return ReadBytes(dir.Path() / "out.bin");
  }

  ScratchDir dir;
  TolvikOutcome outcome{};
};

TEST_F(FirmwareFormatsTest, InfoIsTheSameForEveryForm) {
  for (const FormatVariant& v : kFormatVariants) {
    std::string hexInfo;
    for (const Form& form : kForms) {
      SCOPED_TRACE(std::string(v.program) + form.extension);
      std::vector<std::string> args{"info", "--variant", v.name};
      args.insert(args.end(), form.args.begin(), form.args.end());
      args.push_back(kFirmware + "/" + v.program + form.extension);
      const TolvikOutcome r = RunTolvik(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.rfind(form.type, 0), 0u) << r.out;
      // I2C says how an image linked at 0x80000 reaches its flash offsets.
      const std::string typeLine = r.out.substr(0, r.out.find('\n'));
      EXPECT_EQ(typeLine.find("0x80000 is flash offset 0") != std::string::npos,
                std::string(v.name) == "i2c")
          << typeLine;
      if (hexInfo.empty()) hexInfo = WithoutFirstLine(r.out);
      EXPECT_EQ(WithoutFirstLine(r.out), hexInfo);
    }
  }
}

TEST_F(FirmwareFormatsTest, EveryFormLeavesTheSameFlash) {
  for (const FormatVariant& v : kFormatVariants) {
    const std::vector<uint8_t> image = ReadBytes(kFirmware + "/" + v.program + ".bin");
    std::vector<uint8_t> hexFlash;
    for (const Form& form : kForms) {
      SCOPED_TRACE(std::string(v.program) + form.extension);
      const std::vector<uint8_t> flash =
          Flash(v, kFirmware + "/" + v.program + form.extension, form.args);
      EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
      ASSERT_EQ(flash.size(), v.flashBytes);
      // The image from flash offset 0 (I2C) or 0x80000 (LIN), the word at 0x14 of
      // which LIN replaces with the calculated checksum; the old contents after it.
      std::vector<uint8_t> written(flash.begin(), flash.begin() + image.size());
      std::vector<uint8_t> expected = image;
      if (std::string(v.name) == "lin") {
        std::copy(written.begin() + 0x14, written.begin() + 0x18, expected.begin() + 0x14);
        EXPECT_NE(written, image);
      }
      EXPECT_EQ(written, expected);
      const uint32_t lastPageEnd = (image.size() + 511) / 512 * 512;
      EXPECT_TRUE(std::equal(flash.begin() + lastPageEnd, flash.end(),
                             FormatsPattern(v.flashBytes).begin() + lastPageEnd));
      if (hexFlash.empty()) hexFlash = flash;
      EXPECT_EQ(flash, hexFlash);
    }
  }
}

TEST_F(FirmwareFormatsTest, RefusedFilesLeaveTheFlashAsItWas) {
  auto copyWith = [&](const std::string& from, const std::string& name,
                      void (*change)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> bytes = ReadBytes(kFirmware + "/" + from);
    change(bytes);
    WriteBytes(dir / name, bytes);
    return dir / name;
  };
  // The checksum of the fifth S-record (a data record) off by one.
  const std::string badChecksum = copyWith("dormex.srec", "bad.srec", [](std::vector<uint8_t>& b) {
    size_t line = 0, i = 0;
    while (line < 5) line += b[i++] == '\n';
    b[i - 3] = b[i - 3] == '0' ? '1' : '0';
  });
  // The first segment's bytes said to lie far past the end of the file.
  const std::string outside = copyWith("dormex.elf", "outside.elf", [](std::vector<uint8_t>& b) {
    const uint32_t phoff = b[28] | b[29] << 8 | b[30] << 16 | uint32_t{b[31]} << 24;
    b[phoff + 4 + 3] = 0x7F;
  });
  struct Row {
    std::string file;
    std::vector<std::string> args;
    std::string message;
    const char* onlyVariant = nullptr;
  } rows[] = {
      {kFirmware + "/x86-32.o", {}, "ELF-File is not 32-bit little-endian ARM"},
      {kFirmware + "/x86-64.o", {}, "ELF-File is not 32-bit little-endian ARM"},
      {kFirmware + "/arm-big-endian.o", {}, "ELF-File is not 32-bit little-endian ARM"},
      {kFirmware + "/dormex.o", {}, "ELF-File has no loadable data"},
      {outside, {}, "ELF-File segment cannot be read"},
      {badChecksum, {}, "checksum failure"},
      {kFirmware + "/dormex.bin", {}, "a raw binary needs its load address: tolvik --base ADDRESS"},
      {kFirmware + "/dormex.elf", {"--base", "0x80000"}, "--base is for a raw binary"},
      {kFirmware + "/dormex.bin", {"--base", "0xFFFFFF00"}, "Data beyond the 32-bit address space"},
      // The checks on the record table hold for every format. I2C takes addresses of
      // its flash or of the flash's bus window only.
      {kFirmware + "/dormex.bin", {"--base", "0x70000"}, "lie below the flash at 0x80000", "lin"},
      {kFirmware + "/dormex.bin", {"--base", "0x1000000"}, "at 16 MB or above", "lin"},
      {kFirmware + "/dormex.bin", {"--base", "0x80200"}, "to include page 0", "lin"},
      {kFirmware + "/dormex.bin", {"--base", "0x70000"}, "Data at 0x70000 lie outside", "i2c"},
      {kFirmware + "/dormex.bin", {"--base", "0x1000000"}, "Data at 0x1000000 lie outside", "i2c"},
  };
  for (const FormatVariant& v : kFormatVariants) {
    for (const Row& row : rows) {
      if (row.onlyVariant && std::string(row.onlyVariant) != v.name) continue;
      SCOPED_TRACE(std::string(v.name) + " " + row.file);
      const std::vector<uint8_t> flash = Flash(v, row.file, row.args);
      EXPECT_EQ(outcome.status, 2);
      EXPECT_NE(outcome.err.find(row.message), std::string::npos) << outcome.err;
      // Refused in the load, or before the dongle was even opened.
      if (!flash.empty()) {
        EXPECT_EQ(flash, FormatsPattern(v.flashBytes));
      }
      EXPECT_EQ(outcome.out.find("Erasing"), std::string::npos) << outcome.out;
    }
  }
}

TEST_F(FirmwareFormatsTest, BaseMustBeAnAddress) {
  for (const char* base : {"0x", "-1", "0x100000000", "80000h", "4294967296"}) {
    SCOPED_TRACE(base);
    const TolvikOutcome r = RunTolvik({"info", "--base", base, kFirmware + "/dormex.bin"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(RunTolvik({"info", "--base", "524288", kFirmware + "/dormex.bin"}).out,
            RunTolvik({"info", "--base", "0x80000", kFirmware + "/dormex.bin"}).out);
}

}  // namespace
}  // namespace tolvik::e2e
