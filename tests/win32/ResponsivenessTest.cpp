// The window is never frozen: while a Flash with mass erase runs (the erase sweep's
// five seconds included), its messages are pumped at least every 100 ms of the
// download's own time, so it repaints, moves and takes Escape throughout. The time
// is the simulator's, which every wait of the download passes through: a busy
// machine that leaves the test unscheduled for a while cannot fail it, a wait that
// forgets to pump still does.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Win32Fixture.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace tolvik::win32_testing {
namespace {

constexpr uint32_t kLongestFreezeMs = 100;

TEST_F(Win32WindowTest, AFlashWithMassErasePumpsTheWindowThroughout) {
  ConnectSimulator(kI2cVariant, /*realTime=*/false);
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant, /*massErase=*/true);
  MainDialog& window = OpenWindow(kI2cVariant);
  Click(kIdStart);

  uint32_t last = ActiveClock().TickMs();
  uint32_t longestMs = 0;
  int pumps = 0;
  SetMessagePump([&] {
    const uint32_t now = ActiveClock().TickMs();
    longestMs = std::max(longestMs, now - last);
    last = now;
    ++pumps;
    window.PumpMessages();
  });
  last = ActiveClock().TickMs();
  Click(kIdFlash);
  longestMs = std::max(longestMs, ActiveClock().TickMs() - last);
  SetMessagePump([&window] { window.PumpMessages(); });

  const std::vector<std::string> log = LogLines();
  ASSERT_NE(std::find(log.begin(), log.end(), "   Verify Complete."), log.end());
  EXPECT_GT(pumps, 0);
  EXPECT_LT(longestMs, kLongestFreezeMs);
  // For the record: the worst stretch without the window's messages.
  RecordProperty("longest_unpumped_ms", static_cast<int>(longestMs));
  std::printf("longest stretch without pumping: %u ms of download time over %d pumps\n",
              longestMs, pumps);
}

}  // namespace
}  // namespace tolvik::win32_testing
