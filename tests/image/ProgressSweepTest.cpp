#include <gtest/gtest.h>

#include "image/ProgressSweep.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/RecordingView.h"

namespace tolvik::testing {
namespace {

// Notes the clock at every repaint, so the test sees when each step was shown.
class TimedView : public RecordingView {
 public:
  explicit TimedView(VirtualClock& clock) : clock_(clock) {}
  void Repaint() override {
    RecordingView::Repaint();
    repaintTimesMs.push_back(clock_.NowMs());
  }
  std::vector<uint64_t> repaintTimesMs;

 private:
  VirtualClock& clock_;
};

class ProgressSweepTest : public ::testing::Test {
 protected:
  void SetUp() override { SetActiveClock(&clock); }
  void TearDown() override {
    SetMessagePump({});
    SetActiveClock(nullptr);
  }
  VirtualClock clock{1000};
};

TEST_F(ProgressSweepTest, SweepsInTwentyFiveStepsOf200Ms) {
  TimedView view(clock);
  view.SetProgressRange(0, 100);
  view.progressPositions.clear();
  AnimateProgress(view);
  EXPECT_EQ(clock.NowMs(), 6000u);
  ASSERT_EQ(view.repaintTimesMs.size(), 25u);
  for (size_t i = 0; i < 25; ++i) EXPECT_EQ(view.repaintTimesMs[i], 1200u + 200 * i);
  // Step 4 from position 1; past 100 the bar starts over from the lower end.
  ASSERT_EQ(view.progressPositions.size(), 26u);
  EXPECT_EQ(view.progressPositions[0], 1);
  EXPECT_EQ(view.progressPositions[1], 5);
  EXPECT_EQ(view.progressPositions[24], 97);
  EXPECT_EQ(view.progressPositions[25], 1);
}

// The window handles its events all through the five seconds (a resize, a click on
// Exit), as it does while the link waits for the dongle; the steps keep their times.
TEST_F(ProgressSweepTest, WindowEventsAreHandledThroughoutTheSweep) {
  TimedView view(clock);
  view.SetProgressRange(0, 100);
  std::vector<uint64_t> pumpTimesMs;
  SetMessagePump([&] {
    pumpTimesMs.push_back(clock.NowMs());
    clock.AdvanceMs(3);  // handling the events takes time of its own
  });
  AnimateProgress(view);
  ASSERT_FALSE(pumpTimesMs.empty());
  EXPECT_EQ(pumpTimesMs.front(), 1000u);
  uint64_t longestGapMs = 0;
  for (size_t i = 1; i < pumpTimesMs.size(); ++i) {
    longestGapMs = std::max(longestGapMs, pumpTimesMs[i] - pumpTimesMs[i - 1]);
  }
  EXPECT_LE(longestGapMs, 13u);
  ASSERT_EQ(view.repaintTimesMs.size(), 25u);
  EXPECT_LE(view.repaintTimesMs[0], 1203u);
  EXPECT_LE(view.repaintTimesMs[24], 6003u);
  EXPECT_GE(view.repaintTimesMs[24], 6000u);
}

TEST_F(ProgressSweepTest, NarrowRangeKeepsTheBarStillButTakesTheSameTime) {
  TimedView view(clock);
  view.SetProgressRange(10, 30);
  view.progressPositions.clear();
  AnimateProgress(view);
  EXPECT_EQ(clock.NowMs(), 6000u);
  EXPECT_EQ(view.repaintCount, 25);
  // Position 1 lies below the range and is shown at its lower end.
  for (int position : view.progressPositions) EXPECT_EQ(position, 10);
}

}  // namespace
}  // namespace tolvik::testing
