// The board log says what each board got: the bytes the download read, even when
// the file is replaced on the disk during the flash; and a board whose worker died
// still gets its line, written by the station.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/ScratchDir.h"

namespace tolvik::e2e {
namespace {

using binary_facts::kLin5512Size;
using binary_facts::kLinBase;
using binary_facts::ReadText;
using binary_facts::Sha256Of;

// The worker of the station `station` that drives dongle `serial`, 0 while there is none.
pid_t WorkerOf(pid_t station, const std::string& serial) {
  // This Linux file lists the process ids of the direct children of the station's main thread,
  // separated by spaces.
  std::ifstream children("/proc/" + std::to_string(station) + "/task/" + std::to_string(station) +
                         "/children");
  for (pid_t child = 0; children >> child;) {
    const std::string cmdline = ReadText("/proc/" + std::to_string(child) + "/cmdline");
    // Arguments in cmdline are separated by NUL bytes. Matching "--serial", NUL, the serial and a
    // NUL finds the serial only as a whole argument after --serial.
    if (cmdline.find(std::string("--serial") + '\0' + serial + '\0') != std::string::npos) {
      return child;
    }
  }
  // The result is also 0 when the children file cannot be read, because the loop never runs.
  return 0;
}

class BoardLogTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(BoardLogTest, TheLineNamesTheBytesFlashedThoughTheFileIsReplacedMeanwhile) {
  // Both images have the same base and size but different fill values, so the files differ only in
  // their bytes.
  const HexImage flashed = HexImage().Fill(kLinBase, 2000, 3);
  const HexImage other = HexImage().Fill(kLinBase, 2000, 4);
  flashed.WriteTo(dir.Path() / "fw.hex");
  other.WriteTo(dir.Path() / "other.hex");
  const std::string flashedSha = Sha256Of(dir / "fw.hex");
  ASSERT_EQ(flashedSha.size(), 64u);

  // Once programming has begun, another build is moved into the file's place.
  const ProgramOutcome r =
      RunProgram({"flash", "--simulate", "--sim-realtime", "--variant", "lin", "--log",
                  dir / "board.log", "--sim-flash-out", dir / "out.bin", dir / "fw.hex"},
                 [&](const std::string& out, pid_t) {
                   // The callback returns false to keep waiting; once programming is reported, it
                   // moves the other build over fw.hex.
                   if (out.find("   Programming ... ") == std::string::npos) return false;
                   std::filesystem::rename(dir.Path() / "other.hex", dir.Path() / "fw.hex");
                   return true;
                 });
  ASSERT_EQ(r.status, 0) << r.err;
  // This confirms the file on disk really changed before the checks below.
  ASSERT_NE(Sha256Of(dir / "fw.hex"), flashedSha);

  std::vector<uint8_t> expected = flashed.ExpectedFlash(kLinBase, kLin5512Size);
  // The expected flash is the first image padded to the 5512 size, with the checksum word at 0x14
  // computed over page zero without that word.
  HexImage::PutWord(expected, 0x14, HexImage::PageZeroSumWithoutWord14(expected));
  EXPECT_EQ(ReadBytes(dir.Path() / "out.bin"), expected);
  const std::vector<JsonValue> records = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(records.size(), 1u);
  // The hash is the one of the bytes read before the swap, not of the file on disk now.
  EXPECT_EQ(records[0]["sha256"].text, flashedSha);
  char word[16];
  // "0x" plus 8 uppercase hex digits plus NUL is 11 bytes, which fits in the 16-byte buffer.
  std::snprintf(word, sizeof word, "0x%08X", HexImage::PageZeroSumWithoutWord14(expected));
  EXPECT_EQ(records[0]["checksum_word"].text, word);
  EXPECT_TRUE(records[0]["simulated"].boolean);
}

TEST_F(BoardLogTest, AWorkerKilledMidFlashFailsItsBoardAndTheStationWritesItsLine) {
  const std::string file = std::string(TOLVIK_EXAMPLES_DIR) + "/dormex-demo.hex";
  pid_t killed = 0;
  const ProgramOutcome r =
      RunProgram({"flash", "--simulate", "--sim-realtime", "--sim-dongles", "2", "--log",
                  dir / "board.log", file},
                 [&](const std::string& out, pid_t station) {
                   // Output lines carry the dongle serial as a prefix, so this waits until that
                   // dongle's worker is programming.
                   if (out.find("90477968:    Programming ... ") == std::string::npos) return false;
                   killed = WorkerOf(station, "90477968");
                   // If the worker is not found, killed stays 0 and the ASSERT below fails.
                   if (killed > 0) kill(killed, SIGKILL);
                   return true;
                 });
  ASSERT_GT(killed, 0);
  // Nobody stopped the station: the board failed, it was not interrupted.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("90477968: tolvik: worker ended without a result (signal 9)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("90477968: worker ended during programming (exit 1)\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("interrupted"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 boards: 1 passed, 1 failed\n"), std::string::npos) << r.err;

  const std::vector<JsonValue> records = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(records.size(), 2u);
  for (const JsonValue& rec : records) {
    SCOPED_TRACE(rec["dongle"].text);
    // Only the killed dongle's record fails, with the programming phase, the signal as reason and
    // 0 bytes; the other has status 0 and a null reason.
    const bool dead = rec["dongle"].text == "90477968";
    EXPECT_EQ(rec["status"].number, dead ? 1 : 0);
    EXPECT_TRUE(rec["simulated"].boolean);
    EXPECT_EQ(rec["identity"].text, "5512 SIM KERNEL V1.02");
    if (dead) {
      EXPECT_EQ(rec["failed_phase"].text, "programming");
      EXPECT_EQ(rec["reason"].text, "worker ended without a result (signal 9)");
      EXPECT_EQ(rec["bytes"].number, 0);
    } else {
      EXPECT_EQ(rec["reason"].kind, JsonValue::Kind::kNull);
    }
  }
}

}  // namespace
}  // namespace tolvik::e2e
