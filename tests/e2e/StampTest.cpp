/*
 * Drives the tolvik command line end to end in simulation to check the stamp, a per-board value
 * taken from a counter or list file and placed at an ADDR:SIZE given with --stamp. Each test
 * writes a hex file, a starting flash image and a counter or list into a fresh scratch directory,
 * runs RunTolvik, then checks the simulated flash it leaves, the JSON result or board log, stderr,
 * and the counter or list file afterwards. StampedFlash covers both variants in little-endian,
 * big-endian and text form; StampRefusal covers stamps refused before any erase; the single tests
 * cover a failed board, --repeat, verify, plan and info, and stamp init.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"

namespace tolvik::e2e {
namespace {

// Reads the whole file in binary so "\n" compares byte for byte; a file that cannot be opened
// reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream truncates the file and closes at the end of the statement, so the text is
// on disk before the next tolvik run reads it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Text of a counter file in the three-line form tolvik reads; Counter(5) gives "next 5\nstep
// 1\nlast 999999999\n", and Counter(11, 1, 10) is already used up.
std::string Counter(uint64_t next, uint64_t step = 1, uint64_t last = 999999999) {
  return "next " + std::to_string(next) + "\nstep " + std::to_string(step) + "\nlast " +
         std::to_string(last) + "\n";
}

// The "next" line of a counter file.
std::string NextOf(const std::string& path) {
  std::istringstream in(ReadText(path));
  for (std::string line; std::getline(in, line);) {
    // rfind(prefix, 0) == 0 is a prefix test; with no such line, or no file, the result is "", so
    // a comparison fails instead of crashing.
    if (line.rfind("next ", 0) == 0) return line.substr(5);
  }
  return "";
}

// Every test gets its own scratch directory through dir, so counter, list and flash files never
// carry over between tests.
class StampTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

// How the file meets the stamp: gives nothing there, gives erased bytes there, or
// erased bytes for part of it.
enum class FileAtStamp { kNothing, kErased, kPartlyErased };

// One stamping scenario: the form options are inserted just before FILE, and bytes is exactly what
// value must become at the stamp in that form and size.
struct PlacedCase {
  const char* name;
  bool lin;
  std::vector<std::string> form;  // the form options
  uint32_t size;
  uint64_t value;
  std::vector<uint8_t> bytes;  // what the value puts at the stamp
  FileAtStamp file;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.name; }

class StampedFlash : public StampTest, public ::testing::WithParamInterface<PlacedCase> {};

// The board's flash is the file with the value placed, in a page the file leaves
// alone or one it gives erased bytes in: that page is erased (the flash starts out
// all zeros, which a page left unerased would keep), written and verified, and for
// LIN the checksum word at 0x14 is the sum over the stamped page 0.
TEST_P(StampedFlash, EqualsTheFileWithTheValuePlaced) {
  const PlacedCase& c = GetParam();
  // The flash window the simulator writes for the variant: LIN from kLinBase with a 5512's size,
  // I2C from 0.
  const uint32_t base = c.lin ? kLinBase : 0;
  const uint32_t size = c.lin ? kLin5512Size : kI2cSize;
  // Page 0 (LIN: the stamp shares it with the checksum word) or page 30.
  const uint32_t stamp = c.lin ? base + 0x100 : base + 30 * 512 + 8;
  HexImage image;
  // The file's data ends at base + 0xC8 and at base + 0x1000 + 700, so neither block reaches the
  // stamp; only the two Puts below decide what the file gives there.
  image.Fill(base, 200, 3).Fill(base + 0x1000, 700, 9);
  // Erased bytes from two before the stamp to two past its end; for size 4 that is eight 0xFF
  // bytes starting at stamp - 2.
  if (c.file == FileAtStamp::kErased) image.Put(stamp - 2, std::vector<uint8_t>(c.size + 4, 0xFF));
  // Five erased bytes from stamp - 3, so the file covers only the stamp's first two bytes and
  // leaves the rest (four or six bytes here) to nothing.
  if (c.file == FileAtStamp::kPartlyErased) image.Put(stamp - 3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  image.WriteTo(dir.Path() / "fw.hex");
  // An all-zero starting flash tells the pages tolvik erased and wrote apart from those it left
  // alone.
  WriteBytes(dir / "in.bin", std::vector<uint8_t>(size, 0x00));
  // Step 7 rather than 1 shows the counter advances by its step: one board must leave next at
  // value + 7.
  WriteText(dir / "line.cnt", Counter(c.value, 7));

  std::vector<std::string> args = {"flash",
                                   "--simulate",
                                   "--variant",
                                   c.lin ? "lin" : "i2c",
                                   "--sim-flash-in",
                                   dir / "in.bin",
                                   "--sim-flash-out",
                                   dir / "out.bin",
                                   "--stamp",
                                   "0x" +
                                       [&] {
                                         // Uppercase hex without padding, e.g. 0x80100 or 0x3C08,
                                         // then ":" and the size.
                                         char text[16];
                                         std::snprintf(text, sizeof text, "%X", stamp);
                                         return std::string(text);
                                       }() +
                                       ":" + std::to_string(c.size),
                                   "--stamp-counter",
                                   dir / "line.cnt",
                                   "--json",
                                   dir / "fw.hex"};
  // Inserted before the last element so FW stays the final argument; kLittle adds nothing.
  args.insert(args.end() - 1, c.form.begin(), c.form.end());
  const TolvikOutcome r = RunTolvik(args);
  ASSERT_EQ(r.status, 0) << r.err << r.out;

  // The expected flash is the file's image with the value's bytes put over the stamp, replacing
  // any 0xFF the file gave there.
  HexImage stamped = image;
  stamped.Put(stamp, c.bytes);
  // Lays the stamped image over the all-zero starting flash for the variant's window.
  std::vector<uint8_t> expected =
      stamped.ExpectedFlash(base, size, std::vector<uint8_t>(size, 0x00));
  // The sum is taken after stamping, since the LIN stamp at 0x80100 lies in page 0 and changes the
  // checksum word.
  if (c.lin) HexImage::PutWord(expected, 0x14, HexImage::PageZeroSumWithoutWord14(expected));
  EXPECT_EQ(ReadBytes(dir.Path() / "out.bin"), expected);
  // Exactly one value spent per run.
  EXPECT_EQ(NextOf(dir / "line.cnt"), std::to_string(c.value + 7));
  // The result event is the last JSON line on stdout.
  const JsonValue result = JsonLines(r.out).back();
  ASSERT_EQ(result["event"].text, "result");
  // Text form reports the stamped characters, e.g. "004711"; every other form reports the decimal
  // value, e.g. "16909060" for 0x01020304.
  EXPECT_EQ(result["stamp"].text, c.form.size() == 2 && c.form[1] == "text"
                                      ? std::string(c.bytes.begin(), c.bytes.end())
                                      : std::to_string(c.value));
}

// No order option: little-endian is what tolvik uses when none is given.
const std::vector<std::string> kLittle = {};
const std::vector<std::string> kBig = {"--stamp-order", "big"};
const std::vector<std::string> kText = {"--stamp-format", "text"};

// Each variant meets all three FileAtStamp cases once. Text pads with zeros to the size: 4711 in 6
// bytes is "004711", 123 in 8 is "00000123"; LinBig shows a 3-byte stamp keeps only the low three
// bytes, 0x0A0B0C.
INSTANTIATE_TEST_SUITE_P(
    BothVariantsEveryForm, StampedFlash,
    ::testing::Values(
        PlacedCase{"I2cLittle", false, kLittle, 4, 0x01020304, {4, 3, 2, 1}, FileAtStamp::kNothing},
        PlacedCase{"I2cBig", false, kBig, 4, 0x01020304, {1, 2, 3, 4}, FileAtStamp::kErased},
        PlacedCase{"I2cText",
                   false,
                   kText,
                   6,
                   4711,
                   {'0', '0', '4', '7', '1', '1'},
                   FileAtStamp::kPartlyErased},
        PlacedCase{"LinLittle",
                   true,
                   kLittle,
                   4,
                   0x0A0B0C0D,
                   {0x0D, 0x0C, 0x0B, 0x0A},
                   FileAtStamp::kErased},
        PlacedCase{"LinBig", true, kBig, 3, 0x0A0B0C, {0x0A, 0x0B, 0x0C}, FileAtStamp::kNothing},
        PlacedCase{"LinText",
                   true,
                   kText,
                   8,
                   123,
                   {'0', '0', '0', '0', '0', '1', '2', '3'},
                   FileAtStamp::kPartlyErased}),
    [](const auto& info) { return info.param.name; });

// args may hold COUNTER and LIST, replaced by real paths before the run; error may hold FW, LIST
// and COUNTER, replaced the same way before it is looked for in stderr.
struct RefusalCase {
  const char* name;
  std::vector<std::string> args;  // after flash --simulate, before FILE
  std::string counter;            // the counter file's text
  std::string error;              // on stderr
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class StampRefusal : public StampTest, public ::testing::WithParamInterface<RefusalCase> {};

// Refused with exit 2 before anything is erased, and no value spent.
TEST_P(StampRefusal, BeforeAnythingIsErased) {
  const RefusalCase& c = GetParam();
  // The 16 bytes at 0x7F00 are data under the FileGivesBytesThere stamp; 0x7E00, used by the later
  // cases, is left free.
  HexImage().Fill(0, 1500, 3).Fill(0x7F00, 16, 5).WriteTo(dir.Path() / "fw.hex");
  HexImage().Fill(0x80000, 600, 3).WriteTo(dir.Path() / "lin.hex");
  // The variant follows from a "lin" argument, which also picks lin.hex and the LIN flash size.
  const bool lin = std::find(c.args.begin(), c.args.end(), "lin") != c.args.end();
  const uint32_t size = lin ? kLin5512Size : kI2cSize;
  WriteBytes(dir / "in.bin", std::vector<uint8_t>(size, 0x00));
  WriteText(dir / "line.cnt", c.counter);
  // Its third line is not a number, for ListWithABadLine; every case checks the list stays as
  // written.
  WriteText(dir / "list.txt", "17\n18\nnineteen\n");
  std::vector<std::string> args = {"flash",        "--simulate",      "--sim-flash-in",
                                   dir / "in.bin", "--sim-flash-out", dir / "out.bin"};
  for (const std::string& a : c.args) {
    // Placeholders become this test's paths; every other argument passes through unchanged.
    args.push_back(a == "COUNTER" ? dir / "line.cnt" : a == "LIST" ? dir / "list.txt" : a);
  }
  args.push_back(lin ? dir / "lin.hex" : dir / "fw.hex");
  const TolvikOutcome r = RunTolvik(args);
  // Exit 2 marks a refusal, distinct from the exit 1 of a failed flash.
  EXPECT_EQ(r.status, 2) << r.err;
  std::string expectedError = c.error;
  // Replaces every occurrence of each placeholder, e.g. "FW:95:" becomes the hex file's full path
  // followed by ":95:".
  for (const auto& [name, path] :
       {std::pair{"FW", dir / "fw.hex"}, std::pair{"LIST", dir / "list.txt"},
        std::pair{"COUNTER", dir / "line.cnt"}}) {
    for (size_t at; (at = expectedError.find(name)) != std::string::npos;) {
      expectedError.replace(at, std::string(name).size(), path);
    }
  }
  // A substring match, so an error that continues, like the damaged counter's "is none of", still
  // matches.
  EXPECT_NE(r.err.find(expectedError), std::string::npos) << r.err;
  // Counter and list unchanged prove no value was spent.
  EXPECT_EQ(ReadText(dir / "line.cnt"), c.counter);
  EXPECT_EQ(ReadText(dir / "list.txt"), "17\n18\nnineteen\n");
  // The flash as it was: nothing erased.
  if (std::filesystem::exists(dir.Path() / "out.bin")) {
    EXPECT_EQ(ReadBytes(dir.Path() / "out.bin"), std::vector<uint8_t>(size, 0x00));
  }
}

const std::vector<std::string> kLin = {"--variant", "lin"};

INSTANTIATE_TEST_SUITE_P(
    Refusals, StampRefusal,
    ::testing::Values(
        // Line 95 of fw.hex holds 0x7F00..0x7F0F, none of them erased.
        RefusalCase{"FileGivesBytesThere",
                    {"--stamp", "0x7F04:4", "--stamp-counter", "COUNTER"},
                    Counter(5),
                    "FW:95: Line 95 gives 0x07F04 a byte other than erased flash (0xFF) where "
                    "the stamp at 0x07F04 goes"},
        RefusalCase{"OutsideTheFlash",
                    {"--stamp", "0xF7FE:4", "--stamp-counter", "COUNTER"},
                    Counter(5),
                    "The stamp at 0x0F7FE (4 bytes) lies outside the flash the download writes, "
                    "0x00000 to 0x0F7FF"},
        RefusalCase{"OverTheChecksumWord",
                    {"--variant", "lin", "--stamp", "0x80012:4", "--stamp-counter", "COUNTER"},
                    Counter(5),
                    "The stamp at 0x80012 covers the checksum word at 0x80014"},
        RefusalCase{"AcrossTheBlockBoundary",
                    {"--variant", "lin", "--stamp", "0x8FFFE:4", "--stamp-counter", "COUNTER"},
                    Counter(5),
                    "The stamp at 0x8FFFE runs across the block boundary at 0x90000"},
        RefusalCase{"NoValuesLeft",
                    {"--stamp", "0x7E00:4", "--stamp-counter", "COUNTER"},
                    Counter(11, 1, 10),
                    "--stamp-counter COUNTER: no values left (next 11 is past the last, 10)"},
        RefusalCase{"DamagedCounter",
                    {"--stamp", "0x7E00:4", "--stamp-counter", "COUNTER"},
                    "next 5\nstep 1\nlast 9x\n",
                    "--stamp-counter COUNTER: line 3: \"last 9x\" is none of"},
        RefusalCase{"ValueTooLarge",
                    {"--stamp", "0x7E00:1", "--stamp-counter", "COUNTER"},
                    Counter(256),
                    "--stamp-counter COUNTER: the next value, 256 does not fit in 1 bytes"},
        RefusalCase{"ListWithABadLine",
                    {"--stamp", "0x7E00:4", "--stamp-list", "LIST"},
                    Counter(5),
                    "--stamp-list LIST:3: \"nineteen\" is no value"},
        RefusalCase{"NoSource",
                    {"--stamp", "0x7E00:4"},
                    Counter(5),
                    "--stamp needs --stamp-counter FILE or --stamp-list FILE"}),
    [](const auto& info) { return info.param.name; });

// A board whose flash fails keeps its value spent, and says so in the board log;
// the next board gets the next value.
TEST_F(StampTest, AFailedBoardSpendsItsValue) {
  HexImage().Fill(0, 1500, 3).WriteTo(dir.Path() / "fw.hex");
  WriteText(dir / "line.cnt", Counter(40));
  // Both runs log to the same file, one JSON line per board, so the log holds two lines
  // afterwards.
  const std::vector<std::string> common = {"flash",    "--simulate",      "--stamp",
                                           "0x7E00:4", "--stamp-counter", dir / "line.cnt",
                                           "--log",    dir / "board.log"};
  std::vector<std::string> failing = common;
  // A NAK injected at the ninth request makes the first run fail with exit 1 after its value was
  // taken.
  failing.insert(failing.end(), {"--sim-fault", "nak@9", dir / "fw.hex"});
  const TolvikOutcome failed = RunTolvik(failing);
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_NE(failed.err.find(", stamp 40 (simulated)"), std::string::npos) << failed.err;
  std::vector<std::string> passing = common;
  passing.push_back(dir / "fw.hex");
  const TolvikOutcome passed = RunTolvik(passing);
  EXPECT_EQ(passed.status, 0) << passed.err;
  EXPECT_NE(passed.err.find(", stamp 41 (simulated)"), std::string::npos) << passed.err;

  const std::vector<JsonValue> log = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["stamp"].text, "40");
  EXPECT_EQ(log[0]["status"].number, 1);
  EXPECT_EQ(log[1]["stamp"].text, "41");
  EXPECT_EQ(log[1]["status"].number, 0);
  // 40 and 41 were spent, one per run, the failed run included.
  EXPECT_EQ(NextOf(dir / "line.cnt"), "42");
}

// --repeat takes one value per board; a list runs out, and the loop ends there
// with exit 2, the board without a value untouched.
TEST_F(StampTest, RepeatTakesOneValuePerBoardUntilTheListRunsOut) {
  HexImage().Fill(0, 600, 3).WriteTo(dir.Path() / "fw.hex");
  // A comment line and a blank line around the two values; both must survive in place.
  WriteText(dir / "list.txt", "# shift 1\n100\n\n200\n");
  const TolvikOutcome r =
      RunTolvik({"flash", "--simulate", "--repeat", "--sim-boards", "3", "--stamp", "0x7E00:2",
                 "--stamp-list", dir / "list.txt", "--log", dir / "board.log", "--sim-flash-out",
                 dir / "out-{board}.bin", dir / "fw.hex"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("--stamp-list " + dir / "list.txt" + ": no values left"), std::string::npos)
      << r.err;
  // Each taken value becomes a "# taken: V" comment where it stood, so a later run cannot take it
  // again.
  EXPECT_EQ(ReadText(dir / "list.txt"), "# shift 1\n# taken: 100\n\n# taken: 200\n");
  const std::vector<JsonValue> log = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0]["stamp"].text, "100");
  EXPECT_EQ(log[1]["stamp"].text, "200");
  // The third board ran out of values: logged with exit 2 and no stamp.
  EXPECT_FALSE(log[2].Has("stamp"));
  EXPECT_EQ(log[2]["status"].number, 2);
  const std::vector<uint8_t> board1 = ReadBytes(dir.Path() / "out-1.bin");
  ASSERT_EQ(board1.size(), kI2cSize);
  // A 2-byte little-endian stamp of 100 puts 100 in its low byte at 0x7E00; {board} in the output
  // path gives one file per board.
  EXPECT_EQ(board1[0x7E00], 100);
  EXPECT_EQ(ReadBytes(dir.Path() / "out-2.bin")[0x7E00], 200);
}

// verify checks a board against the file plus one given value.
TEST_F(StampTest, VerifyChecksTheFilePlusTheGivenValue) {
  // The same scratch files are rewritten for each variant, so each loop pass flashes and verifies
  // its own board.bin.
  for (const bool lin : {false, true}) {
    SCOPED_TRACE(lin ? "lin" : "i2c");
    const std::string variant = lin ? "lin" : "i2c";
    const std::string stamp = lin ? "0x80400:6" : "0x7E00:6";
    HexImage().Fill(lin ? kLinBase : 0, 700, 3).WriteTo(dir.Path() / "fw.hex");
    WriteText(dir / "line.cnt", Counter(987654));
    ASSERT_EQ(RunTolvik({"flash", "--simulate", "--variant", variant, "--stamp", stamp,
                         "--stamp-format", "text", "--stamp-counter", dir / "line.cnt",
                         "--sim-flash-out", dir / "board.bin", dir / "fw.hex"})
                  .status,
              0);
    // The stamped value passes; the next value, one character different, must fail verify with
    // exit 1.
    for (const auto& [value, status] : {std::pair{"987654", 0}, std::pair{"987655", 1}}) {
      const TolvikOutcome r = RunTolvik(
          {"verify", "--simulate", "--variant", variant, "--sim-flash-in", dir / "board.bin",
           "--stamp", stamp, "--stamp-format", "text", "--stamp-value", value, dir / "fw.hex"});
      EXPECT_EQ(r.status, status) << value << r.err;
    }
  }
}

// plan and info show the stamp and the next value without taking it.
TEST_F(StampTest, PlanAndInfoShowTheNextValueWithoutTakingIt) {
  HexImage().Fill(0, 600, 3).WriteTo(dir.Path() / "fw.hex");
  WriteText(dir / "line.cnt", Counter(77));
  for (const char* command : {"plan", "info"}) {
    SCOPED_TRACE(command);
    const TolvikOutcome r = RunTolvik(
        {command, "--stamp", "0x7E00:4", "--stamp-counter", dir / "line.cnt", dir / "fw.hex"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The address is padded to five hex digits; neither command takes the value, as the final
    // NextOf confirms.
    EXPECT_NE(r.out.find("stamp: 0x07E00, 4 bytes, little-endian, next value 77 (not taken)"),
              std::string::npos)
        << r.out;
  }
  // The stamp's page is planned with the file's: two pages become three.
  const TolvikOutcome plan = RunTolvik({"plan", "--json", "--stamp", "0x7E00:4", dir / "fw.hex"});
  const JsonValue event = JsonLines(plan.out).front();
  EXPECT_EQ(event["pages"].number, 3);
  EXPECT_EQ(event["stamp"]["next"].kind, JsonValue::Kind::kNull);
  EXPECT_EQ(NextOf(dir / "line.cnt"), "77");
}

TEST_F(StampTest, StampInitMakesACounterAndNeverReplacesOne) {
  const std::string path = dir / "line.cnt";
  // Creates a counter in the same three-line form Counter writes.
  EXPECT_EQ(
      RunTolvik({"stamp", "init", path, "--first", "1000", "--step", "2", "--last", "1010"}).status,
      0);
  const std::string made = ReadText(path);
  EXPECT_NE(made.find("next 1000\nstep 2\nlast 1010\n"), std::string::npos) << made;
  // A second init on an existing counter is refused with exit 2 and leaves its text as made.
  const TolvikOutcome again = RunTolvik({"stamp", "init", path, "--first", "1"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
  EXPECT_EQ(ReadText(path), made);
  // first above last and a zero step are both refused, and neither creates its file.
  EXPECT_EQ(RunTolvik({"stamp", "init", dir / "b.cnt", "--first", "5", "--last", "4"}).status, 2);
  EXPECT_EQ(RunTolvik({"stamp", "init", dir / "c.cnt", "--first", "5", "--step", "0"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "b.cnt"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "c.cnt"));
}

}  // namespace
}  // namespace tolvik::e2e
