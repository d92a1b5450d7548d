/*
 * These tests run tolvik info on HEX files built line by line in a scratch directory, and on the
 * shipped examples. Info loads a file as the download would and prints a summary: record and byte
 * counts, last address and the 512-byte pages used, plus, for LIN, the word at 0x14 and the
 * calculated checksum. Warnings from the load go to standard error. Files that a download would
 * reject end with status 2 and a single error line, the same for both variants.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "e2e/RunTolvik.h"
#include "image/HexFileBuilder.h"
#include "support/RefusalReason.h"

namespace tolvik::testing {
namespace {

using e2e::RunTolvik;
using CliResult = e2e::TolvikOutcome;

const std::string kExamples = TOLVIK_EXAMPLES_DIR;

class InfoCommandTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(InfoCommandTest, I2cFileShowsItsRecordsAndPages) {
  // 56 bytes are 16 + 16 + 16 + 8; the last address is 0x07F8 + 7 = 0x7FF; 0x0400 = 1024 falls in
  // page 2 and 0x07F8 = 2040 in page 3, giving pages 0,2-3.
  const std::string file =
      dir.Write("a.hex", {DataLine(0x0000, Bytes(16, 1)), DataLine(0x0010, Bytes(16, 2)),
                          DataLine(0x0400, Bytes(16, 4)), DataLine(0x07F8, Bytes(8, 5)), kEndLine});
  const CliResult r = RunTolvik({"info", file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "file type: Intel HEX, base records ignored (I2C: 0x80000 is flash offset 0)\n"
            "records: 4\n"
            "bytes: 56\n"
            "last address: 0x007FF\n"
            "used pages: 3\n"
            "pages: 0,2-3\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(InfoCommandTest, LinFileAlsoShowsTheWordAt0x14) {
  // Segment 0x8000 places the data from 0x80000 on; the word at 0x14 is bytes 0x11 0x22 0x33 0x44
  // read little-endian, which gives 0x44332211.
  const std::string file = dir.Write(
      "b.hex", {SegmentLine(0x8000),
                DataLine(0x0010, {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0}),
                DataLine(0xFFF8, Bytes(16, 1)), kEndLine});
  // 16 bytes from 0x8FFF8 run to 0x90007 across the 64K boundary, into pages 0xFFF8 / 512 = 127
  // and 0x10007 / 512 = 128. The checksum sums 254 halfwords; six are zero, leaving 248 of 0xFFFF:
  // 248 * 65535 = 16252680 = 0x00F7FF08.
  const CliResult r = RunTolvik({"info", "--variant", "lin", file});
  EXPECT_EQ(r.status, 0);
  // Page 0 is erased apart from six zero halfwords and the word, which does not count.
  EXPECT_EQ(r.out,
            "file type: Intel HEX\n"
            "records: 3\n"
            "bytes: 32\n"
            "last address: 0x90007\n"
            "used pages: 3\n"
            "pages: 0,127-128\n"
            "file word at 0x14: 0x44332211\n"
            "calculated checksum: 0x00F7FF08\n");
  // The LIN load sends its box text to standard error, while info still exits 0.
  EXPECT_EQ(r.err, "tolvik: Correct HEX-File for Blockmapping\n");
}

// The smaller flash is judged by the limit its download uses (0x877FF), which lies
// below where the load's own warning begins.
TEST_F(InfoCommandTest, SmallFlashIsJudgedAsItsDownloadJudgesIt) {
  // The second record ends at 0x87801, past the small flash's limit 0x877FF.
  const std::string file = dir.Write(
      "c.hex", {SegmentLine(0x8000), DataLine(0x0000, {1}), DataLine(0x7800, {1, 2}), kEndLine});
  const CliResult large = RunTolvik({"info", "--variant", "lin", file});
  EXPECT_EQ(large.status, 0);
  EXPECT_EQ(large.err, "");
  const CliResult small = RunTolvik({"info", "--variant", "lin", "--small-flash", file});
  EXPECT_EQ(small.status, 2);
  EXPECT_EQ(small.err,
            "tolvik: " + file +
                ": Last address in file exceeds addressrange \ntolvik:  Download aborted.\n");
  EXPECT_EQ(small.out, "");
}

TEST_F(InfoCommandTest, FileWithoutUsableDataExitsWithTwo) {
  const std::string missing = dir.Path("missing.hex");
  const std::string empty = dir.Write("empty.hex", {kEndLine});
  // nothing.hex holds no lines at all, unlike empty.hex, which holds only the end record.
  const std::string nothing = dir.Write("nothing.hex", {}, "");
  const std::string invalid =
      dir.Write("invalid.hex", {DataLine(0x0000, {1}), "garbage", DataLine(0x0010, {2})});
  // 8000 records, one more than the 7999 a download holds.
  const std::string tooLarge = [&] {
    std::vector<std::string> lines(8000, DataLine(0x0000, {1}));
    return dir.Write("large.hex", lines);
  }();
  struct Case {
    std::string file;
    std::string err;
  } cases[] = {
      {missing, "tolvik: " + missing + ": File Open Error (" + testing::kMissingFileCause + ")\n"},
      {nothing, "tolvik: " + nothing + ": the file is empty\n"},
      {empty, "tolvik: no data records in " + empty + "\n"},
      {invalid, "tolvik: " + invalid + ":2: Invalid line in HEX-File\n"},
      {tooLarge,
       "tolvik: " + tooLarge +
           ": HEX-File too large: a download holds at most 7999 records of up to 16 bytes each\n"},
  };
  // Each case runs for both variants and must give the same single error line and no summary.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* variant : {"i2c", "lin"}) {
      const CliResult r = RunTolvik({"info", "--variant", variant, c.file});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.err);
    }
  }
}

TEST_F(InfoCommandTest, ExamplesLoadWithoutBoxesAndLeavePagesUntouched) {
  struct Case {
    const char* variant;
    const char* file;
  } cases[] = {{"i2c", "dormex-demo.hex"}, {"lin", "velkan-demo.hex"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CliResult r = RunTolvik({"info", "--variant", c.variant, kExamples + "/" + c.file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // A page list starting at 0 and containing a comma shows that the example uses page 0 and
    // leaves a gap of unused pages.
    EXPECT_NE(r.out.find("\npages: 0-"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(','), std::string::npos) << r.out;
  }
  const CliResult lin = RunTolvik({"info", "--variant", "lin", kExamples + "/velkan-demo.hex"});
  // The LIN example's word at 0x14 is checked against its exact value.
  EXPECT_NE(lin.out.find("file word at 0x14: 0x5AA5C33C\n"), std::string::npos) << lin.out;
}

TEST_F(InfoCommandTest, UnknownVariantIsAUsageError) {
  const std::string file = dir.Write("d.hex", {DataLine(0x0000, {1}), kEndLine});
  // can is not a known variant: status 2, and no summary lines.
  const CliResult r = RunTolvik({"info", "--variant", "can", file});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.find("records:"), std::string::npos);
}

}  // namespace
}  // namespace tolvik::testing
