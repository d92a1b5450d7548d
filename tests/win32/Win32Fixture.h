#pragma once
// The Windows dialogs in the test's own process: a clean `projectState`, the user's
// settings under a %APPDATA% of the test's own, message boxes and file choosers
// answered by the test, and the simulator as the dongle.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/DongleSession.h"
#include "state/ProjectState.h"
#include "support/TestEnvironment.h"
#include "win32/MainDialog.h"

namespace tolvik::win32_testing {

struct ShownBox {
  std::string caption;  // UTF-8
  std::string text;
};

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A settings file for the next window of `variant` to load: configured, the
  // file named, USB, program and verify on, mass erase when asked.
  void WriteSettings(const std::string& hexFilePath, uint8_t variant, bool massErase = false);
  static std::string SettingsPath(uint8_t variant);

  // The simulator of the variant's dongle and target, on a virtual clock, or taking
  // the time a real dongle and target take.
  void ConnectSimulator(uint8_t variant, bool realTime = false);
  SimulatedDongle& Simulator() { return *session_->Simulator(); }

  // Opens and shows the main window; its start-up sequence has run.
  MainDialog& OpenWindow(uint8_t variant);
  void CloseWindow() { window_.reset(); }
  MainDialog& Window() { return *window_; }

  // A button pressed as a user does it: BM_CLICK, answered in this thread.
  void Click(int id);
  // The log lines as the list box holds them (LB_GETTEXT), in UTF-8.
  std::vector<std::string> LogLines() const;
  std::string ControlText(int id) const;
  bool IsEnabled(int id) const;

  std::string WriteFile(const std::string& name, const std::string& bytes);
  std::string directory_;
  std::vector<ShownBox> boxes_;
  std::deque<std::optional<std::string>> chooserAnswers_;

 private:
  std::unique_ptr<testing::ScopedEnvironment> appData_;
  std::unique_ptr<DongleSession> session_;
  std::unique_ptr<MainDialog> window_;
};

// The demonstration file of the variant, as the program names it.
std::string ExampleFile(uint8_t variant);

}  // namespace tolvik::win32_testing
