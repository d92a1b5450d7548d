/*
 * Runs the real program as a station of simulated dongles and checks what it reports. One faulted
 * dongle fails only its own board. The results table, the summary, the per-board JSON log and the
 * --json events agree with each other. --repeat flashes several boards per dongle, each with its
 * own checksum word. Ctrl-C ends every dongle with status 130. A refusal that every dongle would
 * share is said once, with nothing written. Each test gets a fresh ScratchDir, and the Lines
 * helper splits captured output for matching rows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/ScratchDir.h"
#include "sim/BoardSupply.h"

namespace tolvik::e2e {
namespace {

using binary_facts::kLin5512Size;
using binary_facts::kLinBase;
using binary_facts::ReadText;
using binary_facts::Sha256Of;

// Length of each I2C board's flash dump; the expected image is built over addresses 0 to kI2cSize.
constexpr uint32_t kI2cSize = 63488;
// The simulated dongles are expected to be numbered from 90477967 upward, and the table lists them
// in this order.
const std::vector<std::string> kFour = {"90477967", "90477968", "90477969", "90477970"};

// Splits on '\n' only; a last line without a line end is still kept, and empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class StationTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

// Three pages of I2C firmware: connect is requests 1 to 4, the page erase 5 to 7,
// programming from 8 on.
HexImage I2cFirmware() { return HexImage().Fill(0, 1500, 3); }

// The fault NAKs request 10 of one dongle, which falls in programming (from request 8 on), so only
// that board's flash differs.
TEST_F(StationTest, FourDonglesAtOnceOneFaultFailsOnlyItsBoard) {
  const HexImage image = I2cFirmware();
  image.WriteTo(dir.Path() / "fw.hex");
  const std::vector<std::string> args = {
      "flash",       "--simulate",      "--sim-dongles",   "4",
      "--sim-fault", "90477969:nak@10", "--sim-flash-out", dir / "out-{serial}.bin",
      "--log",       dir / "board.log", dir / "fw.hex"};
  const ProgramOutcome r = RunProgram(args);
  // Exit 1 means a board failed; a refusal before any board is touched gives 2 instead (see the
  // last test).
  ASSERT_EQ(r.status, 1) << r.err;

  // Each passing dongle's dump must equal the hex image laid over a 63488-byte flash.
  const std::vector<uint8_t> expected = image.ExpectedFlash(0, kI2cSize);
  for (const std::string& serial : kFour) {
    SCOPED_TRACE(serial);
    const std::vector<uint8_t> flash = ReadBytes(dir.Path() / ("out-" + serial + ".bin"));
    ASSERT_EQ(flash.size(), kI2cSize);
    if (serial == "90477969") {
      EXPECT_NE(flash, expected);
    } else {
      EXPECT_EQ(flash, expected);
    }
  }

  // The table on stdout: one row per dongle, in the order of the serial numbers.
  std::vector<std::string> table;
  for (const std::string& line : Lines(r.out)) {
    // Keeps the header (starts with "dongle") and rows (start with the serial prefix), but drops
    // log lines such as "90477968:    Verify Complete.", which carry ": ".
    if (line.rfind("dongle", 0) == 0 || line.rfind("904779", 0) == 0) {
      if (line.find(": ") == std::string::npos) table.push_back(line);
    }
  }
  // The header plus one row for each of the four dongles.
  ASSERT_EQ(table.size(), 5u) << r.out;
  EXPECT_TRUE(
      std::regex_match(table[0], std::regex(R"(dongle +target +result +phase +bytes +time)")))
      << table[0];
  // 1500 bytes is the size Fill(0, 1500, 3) wrote; the failed row reports 0 bytes and the phase it
  // failed in.
  const std::regex ok(R"((\d{8}) +5512 SIM KERNEL V1\.02 +ok +1500 +\d+\.\d s)");
  const std::regex failed(R"(90477969 +5512 SIM KERNEL V1\.02 +FAILED +programming +0 +\d+\.\d s)");
  for (size_t i = 0; i < kFour.size(); ++i) {
    std::smatch m;
    if (kFour[i] == "90477969") {
      EXPECT_TRUE(std::regex_match(table[i + 1], failed)) << table[i + 1];
    } else {
      ASSERT_TRUE(std::regex_match(table[i + 1], m, ok)) << table[i + 1];
      EXPECT_EQ(m[1], kFour[i]);
    }
  }
  EXPECT_NE(r.err.find("4 boards: 3 passed, 1 failed\nfailed: 90477969 (programming, exit 1)\n"),
            std::string::npos)
      << r.err;
  // Elsewhere than on a terminal, every line names its dongle.
  EXPECT_NE(r.out.find("90477968:    Verify Complete.\n"), std::string::npos) << r.out;

  // The board log: four whole lines, one per board, with what traces it.
  const std::string log = ReadText(dir / "board.log");
  ASSERT_FALSE(log.empty());
  // A trailing line end shows the last record was written whole, not cut off.
  EXPECT_EQ(log.back(), '\n');
  const std::vector<JsonValue> records = JsonLines(log);
  ASSERT_EQ(records.size(), 4u) << log;
  // Every record must carry the SHA-256 of the input file, as 64 hex characters.
  const std::string sha = Sha256Of(dir / "fw.hex");
  ASSERT_EQ(sha.size(), 64u);
  std::set<std::string> dongles;
  for (const JsonValue& rec : records) {
    ASSERT_EQ(rec.kind, JsonValue::Kind::kObject) << rec.text;
    const std::string serial = rec["dongle"].text;
    SCOPED_TRACE(serial);
    dongles.insert(serial);
    EXPECT_TRUE(
        std::regex_match(rec["time"].text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << rec["time"].text;
    EXPECT_EQ(rec["identity"].text, "5512 SIM KERNEL V1.02");
    EXPECT_EQ(rec["variant"].text, "i2c");
    EXPECT_EQ(rec["file"].text, dir / "fw.hex");
    EXPECT_EQ(rec["sha256"].text, sha);
    // I2C records carry a null checksum word; the LIN test below expects a text word.
    EXPECT_EQ(rec["checksum_word"].kind, JsonValue::Kind::kNull);
    EXPECT_GT(rec["seconds"].number, 0.0);
    const bool bad = serial == "90477969";
    EXPECT_EQ(rec["status"].number, bad ? 1 : 0);
    EXPECT_EQ(rec["bytes"].number, bad ? 0 : 1500);
    if (bad) {
      EXPECT_EQ(rec["failed_phase"].text, "programming");
    } else {
      EXPECT_EQ(rec["failed_phase"].kind, JsonValue::Kind::kNull);
    }
  }
  EXPECT_EQ(dongles, std::set<std::string>(kFour.begin(), kFour.end()));

  // The same as JSON: every event names its dongle, one result each, the summary
  // last; the log grows by four more lines and keeps the first four.
  std::vector<std::string> json = args;
  json.push_back("--json");
  const ProgramOutcome j = RunProgram(json);
  EXPECT_EQ(j.status, 1);
  const std::vector<JsonValue> events = JsonLines(j.out);
  ASSERT_GT(events.size(), 8u);
  std::map<std::string, int> results;
  // Stops before the last event, the summary, which is checked separately below.
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    ASSERT_TRUE(events[i].kind == JsonValue::Kind::kObject && events[i].Has("dongle"))
        << events[i].text;
    if (events[i]["event"].text == "result") {
      ++results[events[i]["dongle"].text];
      EXPECT_EQ(events[i]["status"].number, events[i]["dongle"].text == "90477969" ? 1 : 0);
    }
  }
  EXPECT_EQ(results.size(), 4u);
  for (const auto& [serial, count] : results) EXPECT_EQ(count, 1) << serial;
  const JsonValue& summary = events.back();
  EXPECT_EQ(summary["event"].text, "summary");
  EXPECT_EQ(summary["status"].number, 1);
  EXPECT_EQ(summary["passed"].number, 3);
  ASSERT_EQ(summary["failed_dongles"].items.size(), 1u);
  EXPECT_EQ(summary["failed_dongles"].items[0].text, "90477969");
  // The log must start with the first run's bytes unchanged and hold 4 + 4 lines, so it was
  // appended to, not rewritten.
  const std::string grown = ReadText(dir / "board.log");
  EXPECT_EQ(grown.substr(0, log.size()), log);
  EXPECT_EQ(JsonLines(grown).size(), 8u);
}

TEST_F(StationTest, RepeatFlashesThreeBoardsOnEachOfTwoDongles) {
  // Two filled regions; 1200 + 300 = 1500 bytes, the count each table row reports.
  const HexImage image = HexImage().Fill(kLinBase, 1200, 9).Fill(0x80E00, 300, 4);
  image.WriteTo(dir.Path() / "fw.hex");
  const ProgramOutcome r =
      RunProgram({"flash", "--simulate", "--variant", "lin", "--sim-dongles", "2", "--repeat",
                  "--sim-boards", "3", "--sim-flash-out", dir / "out-{serial}-{board}.bin", "--log",
                  dir / "boards.log", dir / "fw.hex"});
  ASSERT_EQ(r.status, 0) << r.err;

  // Each board came with old contents of its own; the download erased what it
  // needed and left the rest.
  std::map<std::string, std::string> words;
  for (const std::string serial : {"90477967", "90477968"}) {
    for (uint32_t board = 1; board <= 3; ++board) {
      SCOPED_TRACE(serial + " board " + std::to_string(board));
      // Board 1 starts erased (all 0xFF); boards 2 and 3 start with BoardSupply's old contents, so
      // the expected dump overlays the image on those.
      const std::vector<uint8_t> before = board == 1
                                              ? std::vector<uint8_t>(kLin5512Size, 0xFF)
                                              : sim::BoardSupply::OldContents(board, kLin5512Size);
      std::vector<uint8_t> expected = image.ExpectedFlash(kLinBase, kLin5512Size, before);
      // The checksum word is computed over page zero without itself and stored at offset 0x14
      // before the comparison.
      const uint32_t word = HexImage::PageZeroSumWithoutWord14(expected);
      HexImage::PutWord(expected, 0x14, word);
      EXPECT_EQ(ReadBytes(dir.Path() /
                          (std::string("out-") + serial + "-" + std::to_string(board) + ".bin")),
                expected);
      char text[16];
      // For example, word 0x1234 becomes "0x00001234"; ten characters plus the terminator fit in
      // 16.
      std::snprintf(text, sizeof text, "0x%08X", word);
      // Keyed "serial/board", the same key built from each log record below.
      words[serial + "/" + std::to_string(board)] = text;
    }
  }
  EXPECT_NE(r.err.find("6 boards: 6 passed, 0 failed\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("90477968: waiting for removal\n"), std::string::npos) << r.err;
  // Third board of the second dongle; the table shows the board number and a shortened identity
  // here.
  const std::regex row(R"(90477968 +3 +5512 +ok +1500 +\d+\.\d s)");
  bool found = false;
  for (const std::string& line : Lines(r.out)) found = found || std::regex_match(line, row);
  EXPECT_TRUE(found) << r.out;

  const std::vector<JsonValue> records = JsonLines(ReadText(dir / "boards.log"));
  ASSERT_EQ(records.size(), 6u);
  for (const JsonValue& rec : records) {
    const std::string key = rec["dongle"].text + "/" + std::to_string(int(rec["board"].number));
    SCOPED_TRACE(key);
    ASSERT_TRUE(words.count(key));
    EXPECT_EQ(rec["checksum_word"].text, words[key]);
    EXPECT_EQ(rec["variant"].text, "lin");
    EXPECT_EQ(rec["status"].number, 0);
    // A board of the simulator never passes for a real one, with --repeat too.
    EXPECT_TRUE(rec["simulated"].boolean);
    // Erasing each matched key rejects a duplicate record; the empty map afterwards proves all six
    // boards were logged.
    words.erase(key);  // each board once
  }
  EXPECT_TRUE(words.empty());
}

TEST_F(StationTest, CtrlCStopsEveryDongleAndReportsEach) {
  const std::string file = std::string(TOLVIK_EXAMPLES_DIR) + "/dormex-demo.hex";
  const std::vector<std::string> three = {"90477967", "90477968", "90477969"};
  // Once every dongle is programming, the station gets a Ctrl-C.
  const ProgramOutcome r =
      RunProgram({"flash", "--simulate", "--sim-realtime", "--sim-dongles", "3", "--json", file},
                 [&](const std::string& out, pid_t pid) {
                   // The callback returns false until every dongle has a programming progress
                   // event, so the signal lands only once all three are mid-download; the match
                   // depends on the exact key order of the JSON text.
                   for (const std::string& serial : three) {
                     if (out.find("{\"dongle\":\"" + serial +
                                  "\",\"event\":\"progress\",\"phase\":"
                                  "\"programming\"") == std::string::npos)
                       return false;
                   }
                   kill(pid, SIGINT);
                   return true;
                 });
  // 130 is the interrupt exit status, for the process and for each dongle's result.
  EXPECT_EQ(r.status, 130) << r.out << r.err;
  const std::vector<JsonValue> events = JsonLines(r.out);
  ASSERT_FALSE(events.empty());
  std::set<std::string> stopped;
  for (const JsonValue& e : events) {
    if (e["event"].text != "result") continue;
    EXPECT_EQ(e["status"].number, 130) << e["dongle"].text;
    // A dongle can already be verifying when the signal arrives, so either phase is accepted.
    EXPECT_TRUE(e["phase"].text == "programming" || e["phase"].text == "verify") << e["phase"].text;
    stopped.insert(e["dongle"].text);
  }
  EXPECT_EQ(stopped, std::set<std::string>(three.begin(), three.end()));
  EXPECT_EQ(events.back()["event"].text, "summary");
  EXPECT_EQ(events.back()["status"].number, 130);
  // All three stopped dongles count as failed.
  EXPECT_EQ(events.back()["failed"].number, 3);
}

TEST_F(StationTest, WhatEveryDongleWouldRefuseIsSaidOnceBeforeAnyIsTouched) {
  const std::string missing = dir / "missing.hex";
  const std::string log = dir / "board.log";
  I2cFirmware().WriteTo(dir.Path() / "fw.hex");
  // Three refusals shared by all dongles: a missing file, a fault naming a serial no simulated
  // dongle has, and a flash-in file that does not exist.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{missing}, missing + ": File Open Error"},
      {{"--sim-fault", "90479999:nak@1", dir / "fw.hex"}, "no simulated dongle has that serial"},
      {{"--sim-flash-in", dir / "none.bin", dir / "fw.hex"}, "--sim-flash-in"},
  };
  for (const auto& [more, says] : cases) {
    // With three dongles, a refusal repeated per dongle would appear three times; the check below
    // requires exactly one.
    std::vector<std::string> args = {"flash", "--simulate", "--sim-dongles", "3", "--log", log};
    args.insert(args.end(), more.begin(), more.end());
    const ProgramOutcome r = RunProgram(args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.status, 2);
    // Empty stdout means no table was printed for boards never touched.
    EXPECT_EQ(r.out, "") << "no table of boards never touched";
    const size_t first = r.err.find(says);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.err.find(says, first + 1), std::string::npos) << "said more than once";
    // The log may have been opened to see that it takes lines; it holds none.
    EXPECT_EQ(std::filesystem::exists(log) ? ReadText(log) : "", "")
        << "a board log line for a board never touched";
  }
}

}  // namespace
}  // namespace tolvik::e2e
