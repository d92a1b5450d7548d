#pragma once
#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt/MainWindow.h"
#include "session/DongleSession.h"
#include "state/ProjectState.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tolvik::gui_testing {

// The log line of a window with no file chosen yet.
inline const QString kNoHexFile =
    QStringLiteral("   No HEX-File, please click Browse.. to select file");
// The log line of a close asked for while a command runs.
inline const QString kClosePending =
    QStringLiteral("Closing when the running command has ended...");

// What the window showed instead of a modal message box.
struct ShownBox {
  QString caption;
  QString text;
};

// A program the help launcher would have started.
struct Launch {
  std::string program;
  std::vector<std::string> arguments;
};

// Main-window tests: a clean `projectState`, the user's settings in the test's own
// directory, message boxes and file choosers answered by the test, the help launcher
// recorded, and the simulator as the dongle when asked for.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A settings file for the next window of `variant` to load.
  void WriteSettings(uint32_t configured, const std::string& hexFilePath,
                     uint8_t variant = kI2cVariant);
  bool SettingsFileExists(uint8_t variant = kI2cVariant) const;
  // The user's own settings file of the program of `variant`.
  static std::string SettingsPath(uint8_t variant);

  // The simulator of the variant's dongle and target, on a virtual clock, with the
  // faults of `faults` ("KIND@N,...") planned.
  void ConnectSimulator(uint8_t variant, const std::string& faults = "");
  SimulatedDongle& Simulator() { return *session_->Simulator(); }

  // Opens and shows the main window; its start-up sequence has run.
  MainWindow& OpenWindow(uint8_t variant);

  // Writes an Intel HEX file into the test's own directory; returns its path.
  std::string WriteHexFile(const std::string& name, const std::vector<std::string>& lines);

  QStringList LogLines() const;
  bool IsEnabled(int id) const;
  QString PaneText(int pane) const;

  std::vector<ShownBox> boxes_;
  std::vector<FileChooserRequest> chooserRequests_;
  // Answers of the file chooser, in order; nullopt (or none left) is a cancel.
  std::deque<std::optional<QString>> chooserAnswers_;
  std::vector<Launch> launches_;
  QTemporaryDir directory_;

 private:
  std::unique_ptr<DongleSession> session_;
  std::unique_ptr<MainWindow> window_;
};

// One Intel HEX line with its checksum: `type`, `address` and the data bytes.
std::string HexLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data);

// Runs `act` on the modal dialog that opens next, inside that dialog's own event
// loop, and closes the dialog afterwards if `act` left it open, so that no test
// can hang on it.
void WhenModalOpens(std::function<void(QDialog&)> act);

// The five main buttons, in the order the logic switches them.
inline constexpr int kMainButtons[] = {kIdFlash, kIdRun, kIdConfigure, kIdStart, kIdBrowse};

}  // namespace tolvik::gui_testing
