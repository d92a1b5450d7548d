/*
 * Carries out the fixture's steps. SetUp makes a scratch directory, clears projectState and points
 * the user config variable at directory_\appdata, and TearDown undoes this after closing the
 * window and session. WriteSettings fills projectState only to save it, then clears it, so a
 * window learns those settings from the file alone. OpenWindow installs hooks that record message
 * boxes in boxes_ and answer file choosers from chooserAnswers_. Click, LogLines, ControlText and
 * IsEnabled read window_, so they need a window opened first.
 */
#include "Win32Fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "link/Transport.h"
#include "platform/ProgramDirectory.h"
#include "platform/WideText.h"
#include "settings/SettingsFile.h"
#include "support/ScratchPath.h"

namespace tolvik::win32_testing {

void Win32WindowTest::SetUp() {
  directory_ = testing::MakeScratchDirectory("tolvik-win32-");
  ASSERT_FALSE(directory_.empty());
  ResetProjectState(projectState);
  // No portable install beside the test program; the user's settings live in this
  // test's directory, never in the prefix's real %APPDATA%.
  std::remove((ProgramDirectory() + SettingsFileName()).c_str());
  appData_ = std::make_unique<testing::ScopedEnvironment>(testing::kUserConfigVariable,
                                                          directory_ + "\\appdata");
  SetDongleDevice(nullptr);
}

void Win32WindowTest::TearDown() {
  window_.reset();  // closes the dongle while it is still installed
  session_.reset();
  // Dropped after the window and session, which may still use the settings folder.
  appData_.reset();
  ResetProjectState(projectState);
  std::error_code error;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::filesystem::remove_all(std::filesystem::path(WideFromUtf8(directory_)), error);
}

std::string Win32WindowTest::SettingsPath(uint8_t variant) {
  return SettingsPathFor(ProgramDirectory(), variant);
}

void Win32WindowTest::WriteSettings(const std::string& hexFilePath, uint8_t variant,
                                    bool massErase) {
  // Cleared first so nothing from an earlier window or file reaches the saved file;
  // WriteStartupDefaults fills the fields not set below.
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState, variant);
  projectState.settingsPath = SettingsPath(variant);
  projectState.configured = 1;
  projectState.hexFilePath = hexFilePath;
  projectState.commPort = 1;
  projectState.programEnabled = 1;
  projectState.verifyEnabled = 1;
  projectState.massEraseEnabled = massErase ? 1 : 0;
  // SaveSettings takes no arguments: it writes the global projectState, and 1 is its success.
  ASSERT_EQ(SaveSettings(), 1);
  // Cleared again so the next window has to read these values back from the file.
  ResetProjectState(projectState);
}

void Win32WindowTest::ConnectSimulator(uint8_t variant, bool realTime) {
  DongleOptions options;
  options.simulate = true;
  options.simRealtime = realTime;
  // Any variant other than kLinVariant gets the i2c simulator.
  options.variant = variant == kLinVariant ? "lin" : "i2c";
  std::string error;
  int status = 0;
  session_ = DongleSession::Open(options, error, status);
  ASSERT_TRUE(session_) << error;
}

MainDialog& Win32WindowTest::OpenWindow(uint8_t variant) {
  Win32Hooks hooks;
  // Recorded instead of shown, so no modal box holds up a test.
  hooks.messageBox = [this](HWND, const std::wstring& caption, const std::wstring& text) {
    boxes_.push_back({Utf8FromWide(caption), Utf8FromWide(text)});
  };
  hooks.chooseOpenFile = [this](HWND, const FileChooserRequest&) {
    std::optional<std::string> answer;
    // Answers are used in order, one per chooser call; once the queue is empty the chooser gets no
    // file, as from a cancel.
    if (!chooserAnswers_.empty()) {
      answer = chooserAnswers_.front();
      chooserAnswers_.pop_front();
    }
    return answer;
  };
  window_ = std::make_unique<MainDialog>(variant, hooks);
  window_->Show();
  return *window_;
}

void Win32WindowTest::Click(int id) {
  HWND button = window_->Control(id);
  // A failed ASSERT returns only from Click; the test goes on.
  ASSERT_NE(button, nullptr) << id;
  SendMessageW(button, BM_CLICK, 0, 0);
}

std::vector<std::string> Win32WindowTest::LogLines() const {
  std::vector<std::string> lines;
  for (const std::wstring& line : window_->LogLines()) lines.push_back(Utf8FromWide(line));
  return lines;
}

std::string Win32WindowTest::ControlText(int id) const {
  HWND control = window_->Control(id);
  // Sized for the text plus its terminator, then cut to the count GetWindowTextW actually copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

bool Win32WindowTest::IsEnabled(int id) const {
  return IsWindowEnabled(window_->Control(id)) != FALSE;
}

std::string Win32WindowTest::WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = directory_ + "\\" + name;
  // Opened by wide path so any directory name works on Windows; binary so the "\r\n" endings stay
  // as written.
  std::ofstream file(std::filesystem::path(WideFromUtf8(path)), std::ios::binary);
  file << bytes;
  return path;
}

std::string ExampleFile(uint8_t variant) {
  std::string path = std::string(TOLVIK_EXAMPLES_DIR) +
                     (variant == kLinVariant ? "/velkan-demo.hex" : "/dormex-demo.hex");
  // As the file chooser hands it over: the system's own separators.
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace tolvik::win32_testing
