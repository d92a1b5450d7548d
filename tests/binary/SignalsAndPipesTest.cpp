// The tolvik program under a closed pipe and under Ctrl-C, SIGTERM or SIGHUP, run as
// its own process on the simulator in real time, so that a signal lands mid-flash.
#include <gtest/gtest.h>

#include "binary/FileFacts.h"
#include "binary/TolvikProcess.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

using binary_facts::kPatience;

std::vector<std::string> FlashArgs(const e2e::ScratchDir& dir, std::vector<std::string> more) {
  std::vector<std::string> args{"flash", "--simulate", Example("dormex-demo.hex"),
                                "--sim-flash-out", dir / "flash.bin"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The flash an undisturbed download leaves, on the simulator's virtual clock.
std::string GoodFlash(const e2e::ScratchDir& dir) {
  TolvikProcess good(
      {"flash", "--simulate", Example("dormex-demo.hex"), "--sim-flash-out", dir / "good.bin"},
      dir / "good.err");
  good.ReadToEnd(kPatience);
  EXPECT_EQ(good.Wait(kPatience), 0);
  return ReadWholeFile(dir / "good.bin");
}

std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(SignalsAndPipes, AReaderThatGoesAwayLeavesTheDownloadToFinish) {
  e2e::ScratchDir dir;
  // `tolvik flash ... | head -1`: the reader takes the first line and leaves.
  TolvikProcess flash(FlashArgs(dir, {"--sim-realtime"}), dir / "err");
  ASSERT_TRUE(flash.Started());
  ASSERT_TRUE(flash.ReadUntil("Connected", kPatience));
  flash.CloseOutput();

  const int status = flash.Wait(kPatience);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(ReadWholeFile(dir / "err").find("flashed 7104 bytes"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(dir / "flash.bin"), GoodFlash(dir));
}

struct StopCase {
  const char* name;
  int signal;
  int status;
  const char* reason;
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, StopsBetweenRequestsClosesTheDongleAndReportsLast) {
  e2e::ScratchDir dir;
  TolvikProcess flash(FlashArgs(dir, {"--sim-realtime", "--json", "--trace", dir / "trace.txt",
                                      "--log", dir / "board.log"}),
                      dir / "err");
  ASSERT_TRUE(flash.Started());
  ASSERT_TRUE(flash.ReadUntil("\"phase\":\"programming\"", kPatience));
  kill(flash.Pid(), GetParam().signal);
  flash.ReadToEnd(kPatience);

  const int status = flash.Wait(kPatience);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
  const std::string result = LastLine(flash.Output());
  EXPECT_EQ(result.rfind("{\"event\":\"result\",\"status\":" + std::to_string(GetParam().status) +
                             ",\"phase\":\"programming\",\"interrupted\":true,",
                         0),
            0u)
      << result;
  // The simulated flash was written: programmed in part, never verified.
  const std::string flashed = ReadWholeFile(dir / "flash.bin");
  const std::string good = GoodFlash(dir);
  EXPECT_EQ(flashed.size(), good.size());
  EXPECT_NE(flashed, good);
  // The dongle was closed, and closing was the last thing done to it.
  EXPECT_NE(LastLine(ReadWholeFile(dir / "trace.txt")).find("Close -> 0"), std::string::npos);
  // The board has its line, with the stop as its reason.
  const std::string record = ReadWholeFile(dir / "board.log");
  EXPECT_NE(record.find("\"status\":" + std::to_string(GetParam().status) +
                        ",\"failed_phase\":\"programming\""),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(std::string("\"reason\":\"") + GetParam().reason + "\""), std::string::npos)
      << record;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    ::testing::Values(StopCase{"CtrlC", SIGINT, 130, "interrupted by Ctrl-C (SIGINT)"},
                      StopCase{"Sigterm", SIGTERM, 143, "interrupted by SIGTERM"},
                      // The terminal closed, or an ssh session dropped.
                      StopCase{"Sighup", SIGHUP, 129,
                               "interrupted by SIGHUP (the terminal closed)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignalsAndPipes, TheFirstCtrlCAwaitsTheAnswerTheSecondEndsAtOnce) {
  e2e::ScratchDir dir;
  // The sixth request (the second page erase) is never answered: its wait lasts
  // the whole time limit.
  TolvikProcess flash(
      FlashArgs(dir, {"--sim-realtime", "--sim-fault", "silence@6", "--timeout", "30"}),
      dir / "err");
  ASSERT_TRUE(flash.Started());
  ASSERT_TRUE(flash.ReadUntil("Erasing 14 pages", kPatience));
  usleep(300 * 1000);
  kill(flash.Pid(), SIGINT);
  // The request under way keeps its wait.
  usleep(500 * 1000);
  EXPECT_EQ(waitpid(flash.Pid(), nullptr, WNOHANG), 0);

  kill(flash.Pid(), SIGINT);
  const int status = flash.Wait(5);
  ASSERT_NE(status, -1) << "still running after the second Ctrl-C";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
}  // namespace tolvik::binary_testing
