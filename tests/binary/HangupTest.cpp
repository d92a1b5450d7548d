// A terminal that closes, or an ssh session that drops, during a flash: the shell
// passes a SIGHUP on and the hangup sends one of its own. The board must still end
// between two requests with its record and flash file written.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "binary/PtyRun.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

constexpr int kHangupStatus = 129;

struct HangupCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> serials;  // whose flash file and record must be there
  size_t flashBytes;
};

class Hangup : public ::testing::TestWithParam<HangupCase> {};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_P(Hangup, TwoSighupsLeaveTheRecordAndTheFlashFile) {
  e2e::ScratchDir dir;
  // The sixth request (the second page erase) is never answered: the stop waits for
  // it the whole time limit of 2 s, which leaves room for the second hangup however
  // busy the machine is.
  std::vector<std::string> args = {"flash",         "--simulate",      "--sim-realtime",
                                   "--sim-fault",   "silence@6",       "--timeout",
                                   "2",             "--log",           dir / "b.jsonl",
                                   "--sim-flash-out", dir / "{serial}.bin"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  // The second comes once the first has been taken (its notice is on the screen)
  // and while the stop still waits for the answer to the request under way, which
  // the dongle never gives: sent at once, the kernel could merge the two into one.
  int sent = 0;
  std::chrono::steady_clock::time_point erasing;
  const PtyOutcome run =
      RunOnTerminal(args, 80, {}, [&](const std::string& screen, int, pid_t pid) {
        const auto now = std::chrono::steady_clock::now();
        if (erasing == std::chrono::steady_clock::time_point{} &&
            screen.find("Erasing") != std::string::npos) {
          erasing = now;
        } else if (sent == 0 && erasing != std::chrono::steady_clock::time_point{} &&
                   now - erasing > std::chrono::milliseconds(300)) {
          kill(pid, SIGHUP);  // the unanswered request is under way by now
          sent = 1;
        } else if (sent == 1 && screen.find("stopping") != std::string::npos) {
          kill(pid, SIGHUP);
          sent = 2;
        }
        return sent == 2;
      });
  ASSERT_EQ(sent, 2) << run.screen;
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
  EXPECT_EQ(WEXITSTATUS(run.status), kHangupStatus) << run.screen;

  const std::vector<std::string> records = LinesOf(ReadWholeFile(dir / "b.jsonl"));
  ASSERT_EQ(records.size(), GetParam().serials.size()) << run.screen;
  for (const std::string& serial : GetParam().serials) {
    SCOPED_TRACE(serial);
    EXPECT_EQ(ReadWholeFile(dir / (serial + ".bin")).size(), GetParam().flashBytes);
    bool recorded = false;
    for (const std::string& record : records) {
      recorded = recorded || (record.find("\"dongle\":\"" + serial + "\"") != std::string::npos &&
                              record.find("\"status\":129") != std::string::npos);
    }
    EXPECT_TRUE(recorded) << ReadWholeFile(dir / "b.jsonl");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flashes, Hangup,
    ::testing::Values(HangupCase{"I2c", {Example("dormex-demo.hex")}, {"90477967"}, 63488},
                      // The station and each of its workers hear of both.
                      HangupCase{"Station",
                                 {"--sim-dongles", "2", Example("dormex-demo.hex")},
                                 {"90477967", "90477968"},
                                 63488}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::binary_testing
