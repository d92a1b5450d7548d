#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "e2e/HexImage.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"

namespace tolvik::e2e {
namespace {

constexpr uint32_t kI2cBase = 0x00000;
constexpr uint32_t kDevelopmentWord = 0x27011970;

// Firmware over several pages with gaps, the last bytes just below the end of flash.
HexImage I2cFirmware() {
  HexImage image;
  image.Fill(0x0000, 0x0A45, 0x11).Fill(0x2000, 0x0100, 0x5A).Fill(0xF700, 0x100, 0xC3);
  return image;
}

// LIN firmware: a vector table in page 0 whose word at 0x14 the file sets itself,
// code on both sides of the erase-block boundaries, and data above 0x90000.
HexImage LinFirmware() {
  HexImage image;
  image.Fill(0x80000, 0x40, 0x21)
      .Put(0x80014, {0x11, 0x22, 0x33, 0x44})
      .Fill(0x80400, 0x0800, 0x42)
      .Fill(0x87E00, 0x0400, 0x07)
      .Fill(0x90000, 0x0140, 0x99);
  return image;
}

std::vector<uint8_t> Pattern(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  return bytes;
}

class WholeDownloadTest : public ::testing::Test {
 protected:
  // `tolvik flash --simulate ... --sim-flash-out` of `image`; the flash it leaves.
  std::vector<uint8_t> Flash(const HexImage& image, std::vector<std::string> extraArgs,
                             std::optional<int> expectedStatus = 0, uint32_t repeatEvery = 0) {
    image.WriteTo(dir.Path() / "fw.hex", repeatEvery);
    std::vector<std::string> args{"flash", "--simulate", "--sim-flash-out", dir / "out.bin"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(dir / "fw.hex");
    outcome = RunTolvik(args);
    if (expectedStatus) {
      EXPECT_EQ(outcome.status, *expectedStatus) << outcome.out << outcome.err;
    }
    return ReadBytes(dir.Path() / "out.bin");
  }

  ScratchDir dir;
  TolvikOutcome outcome{};
};

TEST_F(WholeDownloadTest, I2cFlashHoldsTheFileByteForByte) {
  const HexImage image = I2cFirmware();
  EXPECT_EQ(Flash(image, {"--run"}), image.ExpectedFlash(kI2cBase, kI2cSize));
  EXPECT_EQ(Lines(outcome.out).back(),
            "   Press Download and pulse Reset on Hardware before click Start");
}

TEST_F(WholeDownloadTest, I2cPagesTheFileDoesNotTouchKeepTheirContents) {
  const std::vector<uint8_t> before = Pattern(kI2cSize);
  WriteBytes(dir.Path() / "in.bin", before);
  const HexImage image = I2cFirmware();
  EXPECT_EQ(Flash(image, {"--sim-flash-in", dir / "in.bin"}),
            image.ExpectedFlash(kI2cBase, kI2cSize, before));
}

TEST_F(WholeDownloadTest, I2cMassEraseClearsEverythingElse) {
  WriteBytes(dir.Path() / "in.bin", Pattern(kI2cSize));
  const HexImage image = I2cFirmware();
  EXPECT_EQ(Flash(image, {"--sim-flash-in", dir / "in.bin", "--mass-erase"}),
            image.ExpectedFlash(kI2cBase, kI2cSize));
}

struct ChecksumCase {
  const char* source;
  bool calculated;
  uint32_t word;
};

class LinChecksum : public WholeDownloadTest, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(LinChecksum, FlashHoldsTheFileWithTheChosenWordAt0x14) {
  const std::vector<uint8_t> before = Pattern(kLin5512Size);
  WriteBytes(dir.Path() / "in.bin", before);
  const HexImage image = LinFirmware();
  std::vector<uint8_t> expected = image.ExpectedFlash(kLinBase, kLin5512Size, before);
  const uint32_t word =
      GetParam().calculated ? HexImage::PageZeroSumWithoutWord14(expected) : GetParam().word;
  HexImage::PutWord(expected, 0x14, word);

  EXPECT_EQ(Flash(image, {"--variant", "lin", "--checksum", GetParam().source, "--sim-flash-in",
                          dir / "in.bin", "--run"}),
            expected);
  EXPECT_NE(outcome.out.find("   Writing Checksum ok\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("Kernel restart\n"), std::string::npos) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Sources, LinChecksum,
                         ::testing::Values(ChecksumCase{"calculated", true, 0},
                                           ChecksumCase{"development", false, kDevelopmentWord},
                                           ChecksumCase{"file", false, 0x44332211}),
                         [](const auto& info) { return std::string(info.param.source); });

// Records that give the same bytes again agree with each other: the file is sound.
TEST_F(WholeDownloadTest, RepeatedIdenticalRecordsStillFlashByteForByte) {
  const HexImage i2c = I2cFirmware();
  EXPECT_EQ(Flash(i2c, {}, 0, /*repeatEvery=*/7), i2c.ExpectedFlash(kI2cBase, kI2cSize));
  const HexImage lin = LinFirmware();
  std::vector<uint8_t> expected = lin.ExpectedFlash(kLinBase, kLin5512Size);
  HexImage::PutWord(expected, 0x14, HexImage::PageZeroSumWithoutWord14(expected));
  EXPECT_EQ(Flash(lin, {"--variant", "lin"}, 0, /*repeatEvery=*/1), expected);
}

TEST_F(WholeDownloadTest, Lin5510RefusesFirmwareBeyondItsFlash) {
  // 0x90000 lies beyond the small flash: refused before the dongle is even opened.
  const std::vector<uint8_t> flash = Flash(LinFirmware(), {"--variant", "lin", "--sim-cpu", "5510"},
                                           /*expectedStatus=*/2);
  EXPECT_EQ(flash, std::vector<uint8_t>(63488, 0xFF));
  EXPECT_NE(
      outcome.err.find("fw.hex: Last address in file exceeds addressrange \ntolvik:  Download "
                       "aborted.\n"),
      std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

// Start shrugs off a revision text it could not read. The dongle still sends that
// text, and had it arrived after the next request's purge, the erase would have
// taken its first byte for an answer; the link lets it arrive and drops it first.
TEST_F(WholeDownloadTest, ARevisionTextLeftUnreadIsNotTakenForTheNextAnswer) {
  struct Variant {
    std::vector<std::string> args;
    HexImage (*firmware)();
    uint32_t base;
    uint32_t size;
    bool linChecksum;
  } variants[] = {{{}, I2cFirmware, kI2cBase, kI2cSize, false},
                  {{"--variant", "lin"}, LinFirmware, kLinBase, kLin5512Size, true}};
  for (const Variant& v : variants) {
    const HexImage image = v.firmware();
    std::vector<uint8_t> expected = image.ExpectedFlash(v.base, v.size);
    if (v.linChecksum) {
      HexImage::PutWord(expected, 0x14, HexImage::PageZeroSumWithoutWord14(expected));
    }
    // Which requests ask for the revision texts.
    std::vector<std::string> traced = v.args;
    traced.insert(traced.end(), {"--trace", dir / "trace.txt"});
    ASSERT_EQ(Flash(image, traced), expected);
    std::ifstream trace(dir.Path() / "trace.txt");
    std::vector<uint32_t> revisionRequests;
    uint32_t request = 0;
    for (std::string line; std::getline(trace, line);) {
      if (line.find(" Write ") == std::string::npos) continue;
      ++request;
      if (line.find(" Write 2: 03 0") != std::string::npos) revisionRequests.push_back(request);
    }
    ASSERT_EQ(revisionRequests.size(), 2u);
    for (const uint32_t n : revisionRequests) {
      for (const char* kind : {"queue-error", "read-error", "short-read"}) {
        const std::string fault = std::string(kind) + "@" + std::to_string(n);
        SCOPED_TRACE(fault);
        std::vector<std::string> args = v.args;
        args.insert(args.end(), {"--sim-fault", fault});
        EXPECT_EQ(Flash(image, args), expected);
      }
    }
  }
}

// Whatever fails, wherever it fails, the command says so: it exits 0 only when the
// flash holds the file.
struct VariantCase {
  const char* name;
  std::vector<std::string> args;
  HexImage (*firmware)();
  uint32_t base;
  uint32_t size;
  bool linChecksum;
};

class FaultAnywhere : public WholeDownloadTest,
                      public ::testing::WithParamInterface<VariantCase> {};

TEST_P(FaultAnywhere, NeverReportsSuccessForAWrongFlash) {
  const VariantCase& c = GetParam();
  const HexImage image = c.firmware();
  std::vector<uint8_t> expected = image.ExpectedFlash(c.base, c.size);
  if (c.linChecksum)
    HexImage::PutWord(expected, 0x14, HexImage::PageZeroSumWithoutWord14(expected));

  // How many requests a clean run sends.
  std::vector<std::string> clean = c.args;
  clean.insert(clean.end(), {"--run", "--trace", dir / "trace.txt"});
  ASSERT_EQ(Flash(image, clean), expected);
  std::ifstream trace(dir.Path() / "trace.txt");
  uint32_t requests = 0;
  for (std::string line; std::getline(trace, line);)
    requests += line.find(" Write ") != std::string::npos;
  ASSERT_GT(requests, 5u);

  const char* kinds[] = {"nak",          "dongle-timeout", "silence",    "purge-error",
                         "write-error",  "queue-error",    "read-error", "short-read",
                         "bad-checksum", "unplug"};
  int failures = 0;
  for (const char* kind : kinds) {
    for (uint32_t n = 1; n <= requests; ++n) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(),
                  {"--run", "--sim-fault", std::string(kind) + "@" + std::to_string(n)});
      const std::vector<uint8_t> flash = Flash(image, args, std::nullopt);
      const bool flashRight = flash == expected;
      if (outcome.status == 0) {
        EXPECT_TRUE(flashRight) << kind << "@" << n << " exited 0 with a wrong flash";
      } else {
        ++failures;
        EXPECT_TRUE(outcome.status == 1 || outcome.status == 3)
            << kind << "@" << n << " exited " << outcome.status;
      }
      if (!flashRight) {
        EXPECT_NE(outcome.status, 0) << kind << "@" << n;
      }
    }
  }
  // Most faults break the run; the few that strike an answer nobody checks do not.
  EXPECT_GT(failures, static_cast<int>(requests) * 5);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, FaultAnywhere,
    ::testing::Values(VariantCase{"I2c", {}, I2cFirmware, kI2cBase, kI2cSize, false},
                      VariantCase{
                          "Lin", {"--variant", "lin"}, LinFirmware, kLinBase, kLin5512Size, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::e2e
