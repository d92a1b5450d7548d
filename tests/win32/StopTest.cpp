// Escape while a command runs stops it at its next safe point, and a close that
// arrives meanwhile waits for the command's end: the window is never closed under
// a running exchange.
#include <algorithm>

#include "Win32Fixture.h"

namespace tolvik::win32_testing {
namespace {

constexpr const char* kStopAsked =
    "   Stop requested: the command ends before its next request to the dongle";

TEST_F(Win32WindowTest, EscapeStopsAFlashAndTheLogSaysWhere) {
  ConnectSimulator(kI2cVariant);
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant);
  MainDialog& window = OpenWindow(kI2cVariant);
  Click(kIdStart);
  // Waiting in the queue, the key arrives at the first pump of the running Flash.
  PostMessageW(window.Control(kIdLog), WM_KEYDOWN, VK_ESCAPE, 0);
  Click(kIdFlash);
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), kStopAsked), log.end());
  EXPECT_EQ(log.back().rfind("   dormex-demo.hex: stopped by the user during ", 0), 0u)
      << log.back();
  EXPECT_FALSE(window.Closed());
  EXPECT_TRUE(boxes_.empty());
  // The next command starts without the stop.
  Click(kIdStart);
  EXPECT_EQ(LogLines().back().rfind("Connected to ", 0), 0u) << LogLines().back();
}

TEST_F(Win32WindowTest, ACloseDuringACommandWaitsForItsEnd) {
  ConnectSimulator(kLinVariant);
  WriteSettings(ExampleFile(kLinVariant), kLinVariant);
  MainDialog& window = OpenWindow(kLinVariant);
  Click(kIdStart);
  PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
  Click(kIdFlash);
  // The download went through to its end, then the window closed.
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "   Writing Checksum ok"), log.end());
  EXPECT_TRUE(window.Closed());
}

// The About item of the system menu waits for no command: while one runs it does
// nothing, since its modal box would hold the command until closed.
TEST_F(Win32WindowTest, TheAboutItemNeverHaltsACommand) {
  ConnectSimulator(kI2cVariant);
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant);
  MainDialog& window = OpenWindow(kI2cVariant);
  Click(kIdStart);
  PostMessageW(window.Handle(), WM_SYSCOMMAND, kAboutSystemCommand, 0);
  Click(kIdFlash);
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "   Verify Complete."), log.end());
}

}  // namespace
}  // namespace tolvik::win32_testing
