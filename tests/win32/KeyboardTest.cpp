// The keyboard as the dialog table gives it: the focus starts on the next step and
// never on Exit, Alt with a button's underlined letter presses it, F1 opens the help
// page, and Escape closes an idle window.
#include "Win32Fixture.h"
#include "platform/Process.h"

namespace tolvik::win32_testing {
namespace {

// A key as the keyboard sends it to the control with the focus, handled by the
// window's own pump as while a command runs.
void PressKey(MainDialog& window, UINT message, WPARAM key, LPARAM flags = 0) {
  PostMessageW(GetFocus() != nullptr ? GetFocus() : window.Handle(), message, key, flags);
  window.PumpMessages();
}

// Alt held: bit 29 of a key message's flags.
constexpr LPARAM kAltDown = LPARAM{1} << 29;

TEST_F(Win32WindowTest, TheFocusStartsOnTheNextStep) {
  MainDialog& window = OpenWindow(kI2cVariant);
  EXPECT_EQ(GetFocus(), window.Control(kIdBrowse));
  CloseWindow();
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant);
  MainDialog& withFile = OpenWindow(kI2cVariant);
  EXPECT_EQ(GetFocus(), withFile.Control(kIdStart));
}

TEST_F(Win32WindowTest, AltWithTheUnderlinedLetterPressesTheButton) {
  ConnectSimulator(kI2cVariant);
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant);
  MainDialog& window = OpenWindow(kI2cVariant);
  // Alt+B: Browse, whose chooser the test answers with a cancel.
  int chooserCalls = 0;
  window.Hooks().chooseOpenFile = [&](HWND, const FileChooserRequest&) {
    ++chooserCalls;
    return std::optional<std::string>();
  };
  PressKey(window, WM_SYSCHAR, 'b', kAltDown);
  EXPECT_EQ(chooserCalls, 1);
  // Alt+S: Start.
  PressKey(window, WM_SYSCHAR, 's', kAltDown);
  EXPECT_EQ(LogLines().back().rfind("Connected to ", 0), 0u) << LogLines().back();
}

TEST_F(Win32WindowTest, F1OpensTheHelpPage) {
  std::vector<std::string> started;
  SetProcessLauncher([&](const std::string& program, const std::vector<std::string>& arguments) {
    started.push_back(program + " " + (arguments.empty() ? "" : arguments.front()));
    return 1;
  });
  MainDialog& window = OpenWindow(kI2cVariant);
  PressKey(window, WM_KEYDOWN, VK_F1);
  SetProcessLauncher({});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started.front().find("ZK_P.html"), std::string::npos) << started.front();
}

TEST_F(Win32WindowTest, EscapeClosesAnIdleWindow) {
  MainDialog& window = OpenWindow(kI2cVariant);
  PressKey(window, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(window.Closed());
}

}  // namespace
}  // namespace tolvik::win32_testing
