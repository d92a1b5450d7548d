// Ctrl-C as a person at the bench uses it: said at once, named by the phase it
// came in, and no error of the request it refused.
#include <gtest/gtest.h>

#include "binary/FileFacts.h"
#include "binary/TolvikProcess.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

using binary_facts::Has;
using binary_facts::kPatience;

// Named by the phase the stop came in: what the board will be left with.
constexpr const char* kStopping =
    "tolvik: stopping at the next safe point (page erase); Ctrl-C again ends at once";

TEST(Stop, TheFirstCtrlCIsSaidAtOnceDuringALongWait) {
  e2e::ScratchDir dir;
  // The sixth request (the second page erase) is never answered: its wait lasts
  // the whole time limit of 4 s.
  TolvikProcess flash({"flash", "--simulate", "--sim-realtime", "--sim-fault", "silence@6",
                       "--timeout", "4", Example("dormex-demo.hex")},
                      dir / "err");
  ASSERT_TRUE(flash.Started());
  ASSERT_TRUE(flash.ReadUntil("Erasing 14 pages", kPatience));
  usleep(300 * 1000);
  kill(flash.Pid(), SIGINT);
  usleep(700 * 1000);
  EXPECT_TRUE(Has(ReadWholeFile(dir / "err"), kStopping)) << ReadWholeFile(dir / "err");
  EXPECT_EQ(waitpid(flash.Pid(), nullptr, WNOHANG), 0) << "the wait for the answer was cut";

  flash.ReadToEnd(kPatience);
  const int status = flash.Wait(kPatience);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string err = ReadWholeFile(dir / "err");
  EXPECT_TRUE(Has(err, "interrupted during page erase (exit 130)")) << err;
}

// While the dongle is only asked who it is nothing on the board changes: the wait
// for its answer is a safe point, and Ctrl-C ends it at once.
TEST(Stop, CtrlCEndsTheWaitForASilentDongleAtOnce) {
  e2e::ScratchDir dir;
  TolvikProcess flash({"flash", "--simulate", "--sim-realtime", "--sim-fault", "silence@2",
                       "--timeout", "20", Example("dormex-demo.hex")},
                      dir / "err");
  ASSERT_TRUE(flash.Started());
  usleep(500 * 1000);
  kill(flash.Pid(), SIGINT);
  // Well before the 20 s the dongle would have been given.
  const int status = flash.Wait(5);
  ASSERT_TRUE(WIFEXITED(status)) << ReadWholeFile(dir / "err");
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string err = ReadWholeFile(dir / "err");
  EXPECT_TRUE(Has(err, "interrupted during connect (exit 130)")) << err;
  EXPECT_FALSE(Has(err, "Timeout")) << err;
}

// A station says it once for all its dongles, as its own word.
TEST(Stop, AStationSaysItStopsEveryDongle) {
  e2e::ScratchDir dir;
  TolvikProcess station(
      {"flash", "--simulate", "--sim-realtime", "--sim-dongles", "2", Example("dormex-demo.hex")},
      dir / "err");
  ASSERT_TRUE(station.Started());
  ASSERT_TRUE(station.ReadUntil("Erasing 14 pages", kPatience));
  kill(station.Pid(), SIGINT);
  station.ReadToEnd(kPatience);
  const int status = station.Wait(kPatience);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string err = ReadWholeFile(dir / "err");
  EXPECT_TRUE(
      Has(err, "tolvik: stopping every dongle at its next safe point; Ctrl-C again ends at once"))
      << err;
}

struct SweepCase {
  const char* name;
  std::vector<std::string> more;
  const char* result;
};

class StopDuringTheEraseSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(StopDuringTheEraseSweep, IsNamedByTheMassErase) {
  e2e::ScratchDir dir;
  std::vector<std::string> args = {"flash", "--simulate", "--sim-realtime", "--mass-erase"};
  args.insert(args.end(), GetParam().more.begin(), GetParam().more.end());
  TolvikProcess flash(args, dir / "err");
  ASSERT_TRUE(flash.Started());
  ASSERT_TRUE(flash.ReadUntil("Mass Erasing ...", kPatience));
  usleep(500 * 1000);
  kill(flash.Pid(), SIGINT);
  flash.ReadToEnd(kPatience);
  const int status = flash.Wait(kPatience);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string err = ReadWholeFile(dir / "err");
  EXPECT_TRUE(Has(err + flash.Output(), GetParam().result)) << err << flash.Output();
  // A deliberate stop is no failure of the dongle: nothing of the request it
  // refused, nor of the phase that would have followed.
  for (const char* fault : {"Error at", "Failure:", "Please connect test board", "Programm"}) {
    EXPECT_FALSE(Has(flash.Output(), fault)) << flash.Output();
    EXPECT_FALSE(Has(err, fault)) << err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopDuringTheEraseSweep,
    ::testing::Values(
        SweepCase{"I2c", {Example("dormex-demo.hex")}, "interrupted during mass erase (exit 130)"},
        SweepCase{"Lin",
                  {"--variant", "lin", Example("velkan-demo.hex")},
                  "interrupted during mass erase (exit 130)"},
        SweepCase{"Json",
                  {"--json", Example("dormex-demo.hex")},
                  "\"phase\":\"mass erase\",\"interrupted\":true"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::binary_testing
