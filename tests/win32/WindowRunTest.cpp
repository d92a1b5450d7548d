// Start, Flash and Run clicked in the real dialog against the simulator: the log
// the list box holds is, line for line, what the Linux window shows for the same
// run (one table for both), and the flash holds the file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Win32Fixture.h"
#include "platform/WideText.h"
#include "support/WindowRuns.h"

namespace tolvik::win32_testing {
namespace {

class WindowRun : public Win32WindowTest,
                  public ::testing::WithParamInterface<testing::WindowRun> {};

TEST_P(WindowRun, LogsWhatTheLinuxWindowLogs) {
  const testing::WindowRun& run = GetParam();
  const std::string file = ExampleFile(run.variant);
  ConnectSimulator(run.variant);
  WriteSettings(file, run.variant);
  MainDialog& window = OpenWindow(run.variant);
  Click(kIdStart);
  Click(kIdFlash);
  Click(kIdRun);
  EXPECT_EQ(testing::RunLogDifference(run, LogLines(), file), "");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
  EXPECT_EQ(Simulator().RunCount(), 1u);
  // A new download begins with Start; the focus went there, never to Exit.
  EXPECT_TRUE(IsEnabled(kIdStart));
  EXPECT_FALSE(IsEnabled(kIdFlash));
  EXPECT_NE(GetFocus(), window.Control(kIdExit));

  // Save Log writes the lines as the Linux window does: UTF-8, one a line.
  const std::string saved = directory_ + "\\saved-log.txt";
  window.Hooks().chooseSaveFile = [&](HWND, const std::wstring&, const std::string&) {
    return std::optional<std::string>(saved);
  };
  window.SaveLog();
  std::ifstream savedFile(std::filesystem::path(WideFromUtf8(saved)), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(savedFile)),
                          std::istreambuf_iterator<char>());
  std::string expected;
  for (const std::string& line : LogLines()) expected += line + "\n";
  EXPECT_EQ(bytes, expected);
}

// A line wider than the log (a long path in the File line, say) can be scrolled to.
TEST_F(Win32WindowTest, TheLogScrollsSidewaysAsFarAsItsWidestLine) {
  MainDialog& window = OpenWindow(kI2cVariant);
  HWND log = window.Control(kIdLog);
  RECT inside{};
  GetClientRect(log, &inside);
  window.AppendLog("   File: " + std::string(400, 'x') + ".hex");
  EXPECT_GT(SendMessageW(log, LB_GETHORIZONTALEXTENT, 0, 0), inside.right);
  window.ClearLog();
  EXPECT_EQ(SendMessageW(log, LB_GETHORIZONTALEXTENT, 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, WindowRun, ::testing::ValuesIn(testing::kWindowRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::win32_testing
