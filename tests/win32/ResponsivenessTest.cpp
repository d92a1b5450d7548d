// The window is never frozen: while a Flash with mass erase runs on the real clock
// (the erase sweep's five seconds included), its messages are pumped at least every
// 100 ms, so it repaints, moves and takes Escape throughout.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Win32Fixture.h"
#include "platform/MessageBox.h"

namespace tolvik::win32_testing {
namespace {

constexpr auto kLongestFreeze = std::chrono::milliseconds(100);

TEST_F(Win32WindowTest, AFlashWithMassErasePumpsTheWindowThroughout) {
  ConnectSimulator(kI2cVariant, /*realTime=*/true);
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant, /*massErase=*/true);
  MainDialog& window = OpenWindow(kI2cVariant);
  Click(kIdStart);

  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  Clock::duration longest{};
  int pumps = 0;
  SetMessagePump([&] {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, now - last);
    last = now;
    ++pumps;
    window.PumpMessages();
  });
  last = Clock::now();
  Click(kIdFlash);
  longest = std::max(longest, Clock::now() - last);
  SetMessagePump([&window] { window.PumpMessages(); });

  const std::vector<std::string> log = LogLines();
  ASSERT_NE(std::find(log.begin(), log.end(), "   Verify Complete."), log.end());
  EXPECT_GT(pumps, 0);
  const auto longestMs = std::chrono::duration_cast<std::chrono::milliseconds>(longest);
  EXPECT_LT(longestMs, kLongestFreeze);
  // For the record: the worst stretch without the window's messages.
  RecordProperty("longest_unpumped_ms", static_cast<int>(longestMs.count()));
  std::printf("longest stretch without pumping: %d ms over %d pumps\n",
              static_cast<int>(longestMs.count()), pumps);
}

}  // namespace
}  // namespace tolvik::win32_testing
