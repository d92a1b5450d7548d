// `tolvik flash boot.hex app.hex`: several files flashed as one image through the
// simulator leave the flash their merged file leaves, byte for byte; files that
// disagree on an address are refused with both named before anything is erased;
// --base places the raw binary written after it.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"
#include "platform/Sha256.h"

namespace tolvik::e2e {
namespace {

struct SeveralVariant {
  const char* name;
  const char* program;  // linked at 0x80000
  uint32_t base;        // where its files put the flash: I2C from 0, LIN from 0x80000
  uint32_t flashBytes;
};
const SeveralVariant kSeveralVariants[] = {{"i2c", "dormex", 0x0000, 63488},
                                           {"lin", "velkan", 0x80000, 96256}};

std::vector<uint8_t> OldContents(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  return bytes;
}

class SeveralFilesTest : public ::testing::Test {
 protected:
  // `tolvik flash --simulate` of `files` onto a flash that holds old contents; the
  // flash it leaves.
  std::vector<uint8_t> Flash(const SeveralVariant& v, const std::vector<std::string>& files) {
    WriteBytes(dir / "in.bin", OldContents(v.flashBytes));
    std::filesystem::remove(dir.Path() / "out.bin");
    std::vector<std::string> args{
        "flash",          "--simulate",   "--variant",       v.name,
        "--sim-flash-in", dir / "in.bin", "--sim-flash-out", dir / "out.bin"};
    args.insert(args.end(), files.begin(), files.end());
    outcome = RunTolvik(args);
    return ReadBytes(dir.Path() / "out.bin");
  }

  ScratchDir dir;
  TolvikOutcome outcome{};
};

TEST_F(SeveralFilesTest, BootAndAppLeaveTheFlashOfTheirMergedFile) {
  for (const SeveralVariant& v : kSeveralVariants) {
    SCOPED_TRACE(v.name);
    HexImage boot, app, merged;
    boot.Fill(v.base, 0x600, 1);
    app.Fill(v.base + 0x2000, 0x1234, 2);
    merged.Fill(v.base, 0x600, 1).Fill(v.base + 0x2000, 0x1234, 2);
    boot.WriteTo(dir.Path() / "boot.hex");
    app.WriteTo(dir.Path() / "app.hex");
    merged.WriteTo(dir.Path() / "merged.hex");

    const std::vector<uint8_t> whole = Flash(v, {dir / "merged.hex"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<uint8_t> two = Flash(v, {dir / "boot.hex", dir / "app.hex"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(two, whole);
    // The other way round, too: no file's addresses depend on the one before.
    EXPECT_EQ(Flash(v, {dir / "app.hex", dir / "boot.hex"}), whole);
    // The board so flashed holds both files, and verify says so of both.
    WriteBytes(dir / "flashed.bin", two);
    const TolvikOutcome verified =
        RunTolvik({"verify", "--simulate", "--variant", v.name, "--sim-flash-in",
                   dir / "flashed.bin", dir / "boot.hex", dir / "app.hex"});
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.err.find(": the board holds the files (simulated)"), std::string::npos)
        << verified.err;
  }
}

// One program in two forms and two parts: the first 0x400 bytes of its raw binary
// and the rest, each placed by its own --base; and the first part again beside the
// whole program as ELF, which gives those bytes alike.
TEST_F(SeveralFilesTest, FilesOfEveryFormCombineEachPlacedByItsOwnAddresses) {
  for (const SeveralVariant& v : kSeveralVariants) {
    SCOPED_TRACE(v.name);
    const std::vector<uint8_t> image = ReadBytes(kFirmware + "/" + v.program + ".bin");
    ASSERT_GT(image.size(), 0x400u);
    WriteBytes(dir / "head.bin", {image.begin(), image.begin() + 0x400});
    WriteBytes(dir / "tail.bin", {image.begin() + 0x400, image.end()});

    const std::vector<uint8_t> whole = Flash(v, {kFirmware + "/" + v.program + ".hex"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(
        Flash(v, {"--base", "0x80000", dir / "head.bin", "--base", "0x80400", dir / "tail.bin"}),
        whole);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(
        Flash(v, {kFirmware + "/" + v.program + ".elf", "--base", "0x80000", dir / "head.bin"}),
        whole);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
  }
}

TEST_F(SeveralFilesTest, FilesThatDisagreeOnAnAddressAreRefusedBeforeAnythingIsErased) {
  for (const SeveralVariant& v : kSeveralVariants) {
    SCOPED_TRACE(v.name);
    HexImage boot, app;
    boot.Fill(v.base, 0x400, 1);
    app.Fill(v.base + 0x1000, 0x100, 2).Put(v.base + 0x3F0, {0xAA, 0xBB});
    boot.WriteTo(dir.Path() / "boot.hex");
    app.WriteTo(dir.Path() / "app.hex");

    const std::vector<uint8_t> flash = Flash(v, {dir / "boot.hex", dir / "app.hex"});
    EXPECT_EQ(outcome.status, 2);
    // The later file and its line, the address, the earlier file and its line.
    EXPECT_NE(outcome.err.find(dir / "app.hex:"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(": gives address 0x" + std::string(v.base ? "803F0" : "003F0") +
                               " other bytes than " + dir / "boot.hex:"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(flash, OldContents(v.flashBytes));
    EXPECT_EQ(outcome.out.find("Erasing"), std::string::npos) << outcome.out;
  }
}

// Each file is judged alone first, and the one at fault is named with its line;
// the image as a whole is judged as one file's, naming the file whose data fail.
TEST_F(SeveralFilesTest, TheFileAtFaultIsNamed) {
  HexImage good, low;
  good.Fill(0x80000, 0x100, 1);
  good.WriteTo(dir.Path() / "good.hex");
  low.Fill(0x0400, 0x10, 2);
  low.WriteTo(dir.Path() / "low.hex");
  std::ofstream(dir / "bad.hex", std::ios::binary)
      << ":0402000001020304F0\r\n:0402040001020304ED\r\n:00000001FF\r\n";
  const std::string goodFile = dir / "good.hex", bad = dir / "bad.hex", lowFile = dir / "low.hex";
  const TolvikOutcome badLine = RunTolvik({"info", goodFile, bad});
  EXPECT_EQ(badLine.status, 2);
  EXPECT_EQ(badLine.err, "tolvik: " + bad + ":2: checksum failure\n");
  const TolvikOutcome below = RunTolvik({"info", "--variant", "lin", goodFile, lowFile});
  EXPECT_EQ(below.status, 2);
  EXPECT_EQ(below.err.rfind("tolvik: " + lowFile + ": HEX-File data lie below the flash", 0), 0u)
      << below.err;
}

TEST_F(SeveralFilesTest, BaseBelongsToTheFileWrittenAfterIt) {
  HexImage hex;
  hex.Fill(0, 0x100, 1);
  hex.WriteTo(dir.Path() / "a.hex");
  WriteBytes(dir / "b.bin", std::vector<uint8_t>(0x100, 0x5A));
  const std::string a = dir / "a.hex", b = dir / "b.bin";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;  // in stderr
  } cases[] = {
      {{a, "--base", "0x80800", b}, 0, ""},
      {{"--base", "0x80800", b, a}, 0, ""},
      {{"--base", "0x80800", a, b},
       2,
       "tolvik: --base is for a raw binary, and " + a + " is Intel HEX"},
      {{a, b, "--base", "0x80800"}, 2, "tolvik info: --base 0x80800 is followed by no FILE"},
      {{"--base", "0x80800", "--base", "0x80900", b},
       2,
       "tolvik info: --base 0x80800 and --base 0x80900 place one file"},
      {{"-", a, "-"}, 2, "tolvik info: standard input (-) can be read only once"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"info"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const TolvikOutcome r = RunTolvik(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  // What info says of each file, and the figures of the image they make.
  const TolvikOutcome r = RunTolvik({"info", a, "--base", "0x80800", b});
  EXPECT_EQ(r.out.substr(0, r.out.find("records:")),
            "file " + a + ": Intel HEX, base records ignored\nfile " + b +
                ": raw binary at 0x80800, addresses 0x0000-0xF7FF or 0x80000-0x8F7FF only\n"
                "I2C: 0x80000 is flash offset 0\n");
  EXPECT_NE(r.out.find("bytes: 512\n"), std::string::npos) << r.out;
}

// The board log names each file of the image with the SHA-256 of its bytes; plan
// names them all.
TEST_F(SeveralFilesTest, BoardLogAndPlanNameEveryFile) {
  HexImage boot, app;
  boot.Fill(0, 0x200, 1);
  app.Fill(0x1000, 0x200, 2);
  boot.WriteTo(dir.Path() / "boot.hex");
  app.WriteTo(dir.Path() / "app.hex");
  const std::vector<std::string> files = {dir / "boot.hex", dir / "app.hex"};
  const TolvikOutcome r =
      RunTolvik({"flash", "--simulate", "--log", dir / "board.log", files[0], files[1]});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream log(dir / "board.log");
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  const JsonValue record = *JsonReader::Parse(line);
  EXPECT_TRUE(record["file"].kind == JsonValue::Kind::kNull);
  EXPECT_TRUE(record["sha256"].kind == JsonValue::Kind::kNull);
  ASSERT_EQ(record["files"].items.size(), 2u);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::vector<uint8_t> bytes = ReadBytes(files[i]);
    EXPECT_EQ(record["files"].items[i]["file"].text, files[i]);
    EXPECT_EQ(record["files"].items[i]["sha256"].text, Sha256Hex(bytes.data(), bytes.size()));
  }
  EXPECT_EQ(record["bytes"].number, 0x400);

  const TolvikOutcome plan = RunTolvik({"plan", "--json", files[0], files[1]});
  const JsonValue event = JsonLines(plan.out).front();
  EXPECT_TRUE(event["file"].kind == JsonValue::Kind::kNull);
  EXPECT_EQ(event["files"].items.size(), 2u);
  EXPECT_EQ(RunTolvik({"plan", files[0], files[1]})
                .out.rfind("plan for " + files[0] + ", " + files[1] + ": I2C", 0),
            0u);
}

}  // namespace
}  // namespace tolvik::e2e
