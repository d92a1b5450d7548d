// A stop as the tracker follows it: said once, named by the phase it came in, and
// what the core reports of the request it refused kept back.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/StopRequest.h"
#include "report/FlashTracker.h"

namespace tolvik {
namespace {

class RecordingReport final : public FlashReport {
 public:
  void LogLine(const std::string& cp1252) override { lines.push_back(cp1252); }
  void MessageBox(const std::string& cp1252) override { boxes.push_back(cp1252); }
  void Progress(FlashPhase, int) override {}
  void CommandError(const std::string&) override {}
  void Note(const std::string&) override {}
  void Stopping(int signal) override { stoppings.push_back(signal); }
  void Result(const FlashOutcome&) override {}

  std::vector<std::string> lines;
  std::vector<std::string> boxes;
  std::vector<int> stoppings;
};

class FlashTrackerStopTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearStopRequest(); }
  RecordingReport report;
  FlashTracker tracker{report};
};

TEST_F(FlashTrackerStopTest, AStopDuringConnectIsNamedByConnect) {
  tracker.Begin(FlashPhase::kConnect);
  tracker.OnLogLine("Connected to  5512");
  // Ctrl-C while the last answer of connect is awaited; the answer still comes, and
  // the page erase's first request is the one the stop refuses.
  RequestStop(SIGINT);
  tracker.NoticeStop();
  tracker.NoticeStop();
  EXPECT_EQ(report.stoppings, std::vector<int>{SIGINT});
  tracker.Begin(FlashPhase::kLoad);
  tracker.OnLogLine("Programm...");
  NoteStopRefusedRequest();
  tracker.OnLogLine("   Erasing 14 pages of 512 bytes each.");
  tracker.OnLogLine("   Error in Erase Sequence !");
  tracker.OnMessageBox("Please connect test board");

  tracker.Stop();

  EXPECT_EQ(tracker.StoppedIn(), FlashPhase::kConnect);
  EXPECT_EQ(report.lines, std::vector<std::string>{"Connected to  5512"});
  EXPECT_TRUE(report.boxes.empty());
  EXPECT_EQ(tracker.Figures().back().phase, FlashPhase::kConnect);
}

TEST_F(FlashTrackerStopTest, WorkThatFinishesBeforeTheStopRefusesAnythingIsShownWhole) {
  tracker.Begin(FlashPhase::kVerify);
  // Ctrl-C during the last answer of the verify: nothing is left to send.
  RequestStop(SIGINT);
  tracker.NoticeStop();
  tracker.OnLogLine("   Verify Complete.");
  tracker.OnLogLine("   Click Run to run program.");
  EXPECT_TRUE(report.lines.empty());
  tracker.Stop();
  EXPECT_EQ(report.lines, (std::vector<std::string>{"   Verify Complete.",
                                                    "   Click Run to run program."}));
}

TEST_F(FlashTrackerStopTest, NoStopNoNotice) {
  tracker.Begin(FlashPhase::kConnect);
  tracker.NoticeStop();
  tracker.OnLogLine("   Erasing 14 pages of 512 bytes each.");
  EXPECT_TRUE(report.stoppings.empty());
  EXPECT_EQ(tracker.StoppedIn(), std::nullopt);
  EXPECT_EQ(tracker.Phase(), FlashPhase::kPageErase);
}

}  // namespace
}  // namespace tolvik
