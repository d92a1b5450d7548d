// `tolvik verify` and `tolvik erase` as the real program runs them on the
// simulator: what they say, their exit statuses, and the flash they leave.
#include <gtest/gtest.h>

#include <fstream>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "binary/TolvikProcess.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

using binary_facts::Has;

using e2e::ProgramOutcome;

// One simulated board kind: name goes to --variant, file names the example HEX, and the other two
// fields place a changed byte and an erase fault for that kind.
struct Variant {
  const char* name;
  const char* file;
  // A byte offset in the flash file inside page 3, which the file uses.
  size_t pageThreeOffset;
  // The request that carries the mass erase: the first after connect.
  const char* eraseFault;
};
// 3 * 512 + 40 = 1576, which lies 40 bytes into page 3 (bytes 1536 to 2047) of 512-byte pages;
// both kinds use this offset, but their erase faults name different request numbers.
const Variant kI2c{"i2c", "dormex-demo.hex", 3 * 512 + 40, "nak@5"};
const Variant kLin{"lin", "velkan-demo.hex", 3 * 512 + 40, "nak@7"};

// Puts the simulator options after the command words in head, then the rest: for kI2c, Args(v,
// {"verify"}, {"x.hex"}) gives verify --simulate --variant i2c x.hex. Both vectors are taken by
// value, so the callers' lists stay as they were.
std::vector<std::string> Args(const Variant& v, std::vector<std::string> head,
                              std::vector<std::string> more = {}) {
  head.insert(head.end(), {"--simulate", "--variant", v.name});
  head.insert(head.end(), more.begin(), more.end());
  return head;
}

// Binary mode keeps bytes such as 0xFF and newlines as they are, so the board file matches the
// string byte for byte.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a fresh ScratchDir; Flashed and Verify reuse fixed file names in it, so a later
// call overwrites the files of an earlier one.
class VerifyErase : public ::testing::TestWithParam<Variant> {
 protected:
  // The flash a whole download of the example leaves.
  std::string Flashed(std::vector<std::string> more = {}) {
    const Variant& v = GetParam();
    more.insert(more.end(), {"--sim-flash-out", dir / "flashed.bin", Example(v.file)});
    const ProgramOutcome r = e2e::RunProgram(Args(v, {"flash"}, more));
    // EXPECT rather than ASSERT: a failed download is reported, and the test still goes on with
    // whatever the output file holds.
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadWholeFile(dir / "flashed.bin");
  }
  // `tolvik verify` of the example against a board holding `flash`; the flash the
  // board holds afterwards is `after`.
  ProgramOutcome Verify(const std::string& flash, std::vector<std::string> more = {}) {
    WriteFile(dir / "board.bin", flash);
    more.insert(more.end(), {"--sim-flash-in", dir / "board.bin", "--sim-flash-out",
                             dir / "after.bin", Example(GetParam().file)});
    ProgramOutcome r = e2e::RunProgram(Args(GetParam(), {"verify"}, more));
    // Every verify in this suite also checks that the board's flash came out unchanged, whatever
    // the exit status.
    EXPECT_EQ(ReadWholeFile(dir / "after.bin"), flash) << "verify changed the flash";
    return r;
  }

  e2e::ScratchDir dir;
};

TEST_P(VerifyErase, VerifySaysWhetherTheBoardHoldsTheFile) {
  const std::string flashed = Flashed();
  const ProgramOutcome same = Verify(flashed);
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_TRUE(Has(same.out, "   Verifying ... ")) << same.out;
  EXPECT_TRUE(Has(same.out, "   Verify Complete.")) << same.out;
  // A matching verify must print none of the progress lines of the erase, program or checksum
  // phases.
  for (const char* never : {"Erasing", "Programming", "Mass Erasing", "writing Checksum"}) {
    EXPECT_FALSE(Has(same.out, never)) << never;
  }
  EXPECT_TRUE(Has(same.err, "the board holds the file")) << same.err;

  std::string changed = flashed;
  // XOR with 0x01 flips the lowest bit of one byte, the smallest change that verify has to catch.
  changed[GetParam().pageThreeOffset] ^= 0x01;
  const ProgramOutcome differs = Verify(changed);
  EXPECT_EQ(differs.status, 1) << differs.err;
  EXPECT_TRUE(Has(differs.err, "the board differs from the file, first in ")) << differs.err;
  // LIN names the page with its address range: page 3 starts at 0x80000 + 3 * 0x200 = 0x80600 and
  // ends at 0x807FF. For I2C, only the start of the packet's address is checked.
  if (std::string(GetParam().name) == "lin") {
    EXPECT_TRUE(Has(differs.err, "first in page 3 (0x80600-0x807FF)")) << differs.err;
  } else {
    EXPECT_TRUE(Has(differs.err, "first in the packet of 0x0")) << differs.err;
  }
  // An empty board differs from the first packet or page on.
  const ProgramOutcome empty = Verify(std::string(flashed.size(), '\xFF'));
  EXPECT_EQ(empty.status, 1);

  // With --json the difference goes to standard output as an object; only its opening is checked.
  const ProgramOutcome json = Verify(changed, {"--json"});
  EXPECT_TRUE(Has(json.out, "\"difference\":{\"first\":")) << json.out;
}

TEST_P(VerifyErase, EraseEmptiesTheWholeFlash) {
  const std::string flashed = Flashed();
  // The board starts out holding a full download, so an erase that skipped any page would show in
  // e.bin.
  WriteFile(dir / "board.bin", flashed);
  const ProgramOutcome r = e2e::RunProgram(
      Args(GetParam(), {"erase"},
           {"--sim-flash-in", dir / "board.bin", "--sim-flash-out", dir / "e.bin"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Mass Erasing ...\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "Mass Erasing ok\n")) << r.out;
  EXPECT_TRUE(Has(r.err, "erased the whole flash in ")) << r.err;
  // The erased flash must be 0xFF throughout and the same size as the flash it started from.
  EXPECT_EQ(ReadWholeFile(dir / "e.bin"), std::string(flashed.size(), '\xFF'));
}

TEST_P(VerifyErase, EraseFailsUnlessTheTargetConfirms) {
  // No flash files here: the fault alone decides the outcome, by refusing the request that carries
  // the mass erase.
  const ProgramOutcome r =
      e2e::RunProgram(Args(GetParam(), {"erase"}, {"--sim-fault", GetParam().eraseFault}));
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_FALSE(Has(r.out, "Mass Erasing ok")) << r.out;
  EXPECT_TRUE(Has(r.err, "failed during mass erase (exit 1)")) << r.err;
  // The fault must not be reported as unused, so the request number in eraseFault has to be one
  // that the erase actually sends.
  EXPECT_FALSE(Has(r.err, "never fired")) << r.err;
}

// Names the instances after the variant, so results read as .../i2c and .../lin.
INSTANTIATE_TEST_SUITE_P(Variants, VerifyErase, ::testing::Values(kI2c, kLin),
                         [](const auto& info) { return std::string(info.param.name); });

// The board is written with the development checksum source; a verify without --checksum expects a
// different word at 0x14 of page 0 and so differs there, while the same source matches.
TEST(Verify, ComparesPageZeroWithTheChecksumWordTheBoardShouldHold) {
  e2e::ScratchDir dir;
  const std::string file = Example("velkan-demo.hex");
  const std::vector<std::string> lin = {"--simulate", "--variant", "lin"};
  // Appends the LIN options and the file after the command words, so each call names only what
  // differs.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), lin.begin(), lin.end());
    args.push_back(file);
    return e2e::RunProgram(args);
  };
  ASSERT_EQ(run({"flash", "--checksum", "development", "--sim-flash-out", dir / "dev.bin"}).status,
            0);
  const ProgramOutcome calculated = run({"verify", "--sim-flash-in", dir / "dev.bin"});
  EXPECT_EQ(calculated.status, 1);
  EXPECT_TRUE(Has(calculated.err, "first in page 0")) << calculated.err;
  EXPECT_EQ(run({"verify", "--checksum", "development", "--sim-flash-in", dir / "dev.bin"}).status,
            0);
}

TEST(Verify, RefusesTheFilesFlashRefuses) {
  // A file that cannot be opened ends verify with status 2, as it ends flash.
  const ProgramOutcome r = e2e::RunProgram({"verify", "--simulate", "/nonexistent/fw.hex"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, "tolvik: /nonexistent/fw.hex: File Open Error")) << r.err;
  const ProgramOutcome i2cChecksum =
      e2e::RunProgram({"verify", "--simulate", "--checksum", "file", Example("dormex-demo.hex")});
  EXPECT_EQ(i2cChecksum.status, 2);
}

}  // namespace
}  // namespace tolvik::binary_testing
