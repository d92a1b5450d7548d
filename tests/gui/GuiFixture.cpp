/*
 * Sets up the shared GUI test fixture. Each test gets a reset project state, settings redirected
 * into its temporary directory, and hooks that record message boxes, file chooser requests and
 * process launches instead of showing or starting anything. OpenWindow installs these hooks into a
 * MainWindow the fixture owns, and ConnectSimulator opens a simulated dongle session, which
 * TearDown releases after the window. HexLine and WriteHexFile build Intel HEX input, and
 * WhenModalOpens answers a dialog from inside its modal loop.
 */
#include "GuiFixture.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "link/Transport.h"
#include "platform/Format.h"
#include "platform/Process.h"
#include "platform/ProgramDirectory.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {

void GuiTest::SetUp() {
  ASSERT_TRUE(directory_.isValid());
  ResetProjectState(projectState);
  // No portable install beside the test program; the user's settings live in this
  // test's directory, never in a real home.
  std::remove((ProgramDirectory() + SettingsFileName()).c_str());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(directory_.filePath(QStringLiteral("config"))));
  // Each test starts with no dongle device installed.
  SetDongleDevice(nullptr);
  // Launches are recorded in launches_ and report 1, and no process is started.
  SetProcessLauncher([this](const std::string& program, const std::vector<std::string>& args) {
    launches_.push_back({program, args});
    return 1;
  });
}

void GuiTest::TearDown() {
  window_.reset();  // closes the dongle while it is still installed
  session_.reset();
  SetProcessLauncher({});
  qunsetenv("XDG_CONFIG_HOME");
  ResetProjectState(projectState);
}

std::string GuiTest::SettingsPath(uint8_t variant) {
  return SettingsPathFor(ProgramDirectory(), variant);
}

// Saves a settings file as an earlier run would: start-up defaults plus the given file, port 1,
// and program and verify on. The state is reset afterwards, so the window under test must load the
// file itself.
void GuiTest::WriteSettings(uint32_t configured, const std::string& hexFilePath, uint8_t variant) {
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState);
  projectState.settingsPath = SettingsPath(variant);
  projectState.configured = configured;
  projectState.hexFilePath = hexFilePath;
  projectState.commPort = 1;
  projectState.programEnabled = 1;
  projectState.verifyEnabled = 1;
  ASSERT_EQ(SaveSettings(), 1);
  ResetProjectState(projectState);
}

bool GuiTest::SettingsFileExists(uint8_t variant) const {
  return QFile::exists(QString::fromStdString(SettingsPath(variant)));
}

// faults is handed to the simulator unchanged. The session lives in session_ until TearDown.
void GuiTest::ConnectSimulator(uint8_t variant, const std::string& faults) {
  DongleOptions options;
  options.simulate = true;
  options.simFaults = faults;
  options.variant = variant == kLinVariant ? "lin" : "i2c";
  std::string error;
  int status = 0;
  session_ = DongleSession::Open(options, error, status);
  ASSERT_TRUE(session_) << error;
}

// Answers are taken in order and the queue is consumed. With one queued path, the first chooser
// gets it and a second gets nothing, which the window treats as a cancel. A later call replaces
// window_ and destroys the earlier window.
MainWindow& GuiTest::OpenWindow(uint8_t variant) {
  WindowHooks hooks;
  hooks.messageBox = [this](QWidget*, const QString& caption, const QString& text) {
    boxes_.push_back({caption, text});
  };
  hooks.chooseOpenFile = [this](QWidget*, const FileChooserRequest& request) {
    chooserRequests_.push_back(request);
    std::optional<QString> answer;
    if (!chooserAnswers_.empty()) {
      answer = chooserAnswers_.front();
      chooserAnswers_.pop_front();
    }
    return answer;
  };
  window_ = std::make_unique<MainWindow>(variant, hooks);
  window_->show();
  return *window_;
}

// Each record ends in CRLF, followed by the end-of-file record. The returned path is in the file
// system's encoding.
std::string GuiTest::WriteHexFile(const std::string& name, const std::vector<std::string>& lines) {
  const QString path = directory_.filePath(QString::fromStdString(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  for (const std::string& line : lines) file.write((line + "\r\n").c_str());
  file.write(":00000001FF\r\n");
  return QFile::encodeName(path).toStdString();
}

QStringList GuiTest::LogLines() const {
  QStringList lines;
  const QListWidget& log = window_->Log();
  for (int i = 0; i < log.count(); ++i) lines << log.item(i)->text();
  return lines;
}

bool GuiTest::IsEnabled(int id) const { return window_->Control(id)->isEnabled(); }

QString GuiTest::PaneText(int pane) const { return window_->StatusBar().PaneText(pane); }

// The checksum is the two's complement of the byte sum. For example, HexLine(0x02, 0, {0x80,
// 0x00}) sums 2+0+0+2+0x80+0 = 0x84 and ends in 7C, giving :020000028000 followed by 7C. The outer
// mask turns 0x100 into 00.
std::string HexLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  std::string line = Format(":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
  unsigned sum = data.size() + (address >> 8) + (address & 0xFF) + type;
  for (uint8_t byte : data) {
    line += Format("%02X", byte);
    sum += byte;
  }
  return line + Format("%02X", (0x100 - (sum & 0xFF)) & 0xFF);
}

// The timer fires once the dialog the caller is about to open runs its modal loop. If act leaves
// the dialog open, it is rejected, so the caller's click still returns. The qualified call skips
// any subclass override of done.
void WhenModalOpens(std::function<void(QDialog&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no modal dialog opened";
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) dialog->QDialog::done(QDialog::Rejected);
  });
}

}  // namespace tolvik::gui_testing
