// Start, Flash and Run clicked through the simulator on the demonstration files:
// the log is, line for line, the one the table holds, which the Windows dialogs'
// tests (tests/win32) hold their log to as well.
#include <QTest>

#include "GuiFixture.h"
#include "support/WindowRuns.h"

namespace tolvik::gui_testing {
namespace {

class WindowRun : public GuiTest, public ::testing::WithParamInterface<testing::WindowRun> {};

TEST_P(WindowRun, LogsWhatTheTableHolds) {
  const testing::WindowRun& run = GetParam();
  const std::string file = std::string(TOLVIK_EXAMPLES_DIR) + "/" + run.exampleFile;
  ConnectSimulator(run.variant);
  WriteSettings(1, file, run.variant);
  MainWindow& window = OpenWindow(run.variant);
  for (int id : {kIdStart, kIdFlash, kIdRun}) QTest::mouseClick(window.Control(id), Qt::LeftButton);
  std::vector<std::string> log;
  for (const QString& line : LogLines()) log.push_back(line.toStdString());
  EXPECT_EQ(testing::RunLogDifference(run, log, file), "");
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, WindowRun, ::testing::ValuesIn(testing::kWindowRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::gui_testing
