#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/ScratchDir.h"

namespace tolvik::e2e {
namespace {

using binary_facts::ReadText;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

uint64_t NextOf(const std::string& path) {
  std::istringstream in(ReadText(path));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("next ", 0) == 0) return std::stoull(line.substr(5));
  }
  return 0;
}

// The stamps of the board log's lines, in the order written.
std::vector<uint64_t> LoggedStamps(const std::string& path) {
  std::vector<uint64_t> stamps;
  for (const JsonValue& line : JsonLines(ReadText(path))) {
    if (line.Has("stamp")) stamps.push_back(std::stoull(line["stamp"].text));
  }
  return stamps;
}

class StampStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HexImage().Fill(0, 1500, 3).WriteTo(dir.Path() / "fw.hex");
    WriteText(dir / "line.cnt", "next 1000\nstep 1\nlast 999999\n");
  }
  std::vector<std::string> Station(const std::string& dongles, const std::string& boards,
                                   const std::string& log) const {
    return {"flash",    "--simulate",      "--sim-dongles",  dongles,
            "--repeat", "--sim-boards",    boards,           "--stamp",
            "0x7E00:4", "--stamp-counter", dir / "line.cnt", "--log",
            log,        dir / "fw.hex"};
  }
  ScratchDir dir;
};

// The parent takes every value and hands each worker its board's: 20 boards, 20
// consecutive values, each once; the table shows them.
TEST_F(StampStationTest, FourDonglesFiveBoardsEachTakeTwentyConsecutiveValues) {
  const ProgramOutcome r = RunProgram(Station("4", "5", dir / "board.log"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<uint64_t> stamps = LoggedStamps(dir / "board.log");
  ASSERT_EQ(stamps.size(), 20u) << ReadText(dir / "board.log");
  const std::set<uint64_t> distinct(stamps.begin(), stamps.end());
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_EQ(*distinct.begin(), 1000u);
  EXPECT_EQ(*distinct.rbegin(), 1019u);
  EXPECT_EQ(NextOf(dir / "line.cnt"), 1020u);
  EXPECT_NE(r.out.find("stamp"), std::string::npos) << r.out;
}

// A board that fails keeps its value; the others get theirs, each once.
TEST_F(StampStationTest, AFailedBoardKeepsItsValueSpent) {
  std::vector<std::string> args = Station("4", "1", dir / "board.log");
  args.erase(args.begin() + 4, args.begin() + 7);  // one board each, no --repeat
  args.insert(args.end() - 1, {"--sim-fault", "90477969:nak@9"});
  const ProgramOutcome r = RunProgram(args);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<JsonValue> log = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(log.size(), 4u);
  std::set<std::string> stamps;
  for (const JsonValue& line : log) {
    stamps.insert(line["stamp"].text);
    EXPECT_EQ(line["status"].number, line["dongle"].text == "90477969" ? 1 : 0);
  }
  EXPECT_EQ(stamps, (std::set<std::string>{"1000", "1001", "1002", "1003"}));
  EXPECT_EQ(NextOf(dir / "line.cnt"), 1004u);
}

// Two stations started at once on one counter take turns on it: no value twice.
TEST_F(StampStationTest, TwoStationsOnOneCounterNeverShareAValue) {
  ProgramOutcome first;
  ProgramOutcome second;
  std::thread one([&] { first = RunProgram(Station("2", "5", dir / "one.log")); });
  std::thread two([&] { second = RunProgram(Station("2", "5", dir / "two.log")); });
  one.join();
  two.join();
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  std::vector<uint64_t> stamps = LoggedStamps(dir / "one.log");
  const std::vector<uint64_t> more = LoggedStamps(dir / "two.log");
  stamps.insert(stamps.end(), more.begin(), more.end());
  const std::set<uint64_t> distinct(stamps.begin(), stamps.end());
  EXPECT_EQ(stamps.size(), 20u);
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_EQ(*distinct.rbegin(), 1019u);
  EXPECT_EQ(NextOf(dir / "line.cnt"), 1020u);
}

// Killed outright at one step or another of a board (before its connect, once its
// value is taken, while erasing, while programming), the counter stays whole and
// ahead of every value given: a later board never gets one of them again.
TEST_F(StampStationTest, KilledAtAnyStepTheCounterNeverGoesBack) {
  const struct {
    const char* needle;
    size_t times;
  } steps[] = {{"\"event\":\"board\"", 2},
               {"\"phase\":\"load\"", 3},
               {"\"phase\":\"page erase\"", 4},
               {"\"phase\":\"programming\"", 2}};
  uint64_t before = NextOf(dir / "line.cnt");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.needle);
    const ProgramOutcome killed = RunProgram(
        {"flash", "--simulate", "--repeat", "--sim-boards", "20", "--json", "--stamp", "0x7E00:4",
         "--stamp-counter", dir / "line.cnt", "--log", dir / "board.log", dir / "fw.hex"},
        [&](const std::string& out, pid_t pid) {
          size_t seen = 0;
          for (size_t at = out.find(step.needle); at != std::string::npos;
               at = out.find(step.needle, at + 1)) {
            ++seen;
          }
          if (seen < step.times) return false;
          kill(pid, SIGKILL);
          return true;
        });
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    const std::vector<uint64_t> given = LoggedStamps(dir / "board.log");
    ASSERT_FALSE(given.empty());
    const uint64_t after = NextOf(dir / "line.cnt");
    EXPECT_GE(after, before);
    EXPECT_GT(after, given.back());
    before = after;
  }
  const std::vector<uint64_t> all = LoggedStamps(dir / "board.log");
  EXPECT_EQ(std::set<uint64_t>(all.begin(), all.end()).size(), all.size());
}

}  // namespace
}  // namespace tolvik::e2e
