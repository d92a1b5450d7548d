// The Configuration dialog, run from the Configure button, answered by the test.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "GuiFixture.h"
#include "qt/ConfigWindow.h"
#include "settings/ConfigView.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

// Turns the dialog that the modal hook found into a ConfigWindow, and records a test failure when
// it is some other dialog.
ConfigWindow& AsConfig(QDialog& dialog) {
  auto* config = dynamic_cast<ConfigWindow*>(&dialog);
  EXPECT_NE(config, nullptr);
  return *config;
}

// Ticks or clears one of the dialog's check boxes by its control id. setChecked changes the state
// directly, with no mouse click.
void SetBox(ConfigWindow& config, int id, bool checked) {
  qobject_cast<QCheckBox*>(config.Control(id))->setChecked(checked);
}

// One variant's expectations for the parameterised Configuration tests: which controls the dialog
// shows and hides, what the user changes, and what the main window shows afterwards. The name
// becomes the test's suffix.
struct ConfigCase {
  const char* name;
  uint8_t variant;
  // Every id here must be visible, and every id in hidden must not be, because each variant has
  // only one of the flash and CRC groups.
  std::vector<int> shown;   // controls of this variant
  std::vector<int> hidden;  // controls of the other one
  // Changes the user makes before OK or Cancel.
  std::function<void(ConfigWindow&)> change;
  // Status panes 0 to 2 after OK and after Cancel, and the CRC box after OK.
  QStringList panesAfterOk;
  // These differ from panesAfterOk only where the change touches the flash options, since Cancel
  // leaves the first-run options in place.
  QStringList panesAfterCancel;
  // Stays empty for the I2C case, whose dialog hides the CRC group.
  QString crcTextAfterOk;
};

// A fixture run once per ConfigCase, with GetParam giving the case.
class Configuration : public GuiTest, public ::testing::WithParamInterface<ConfigCase> {
 protected:
  // The click on Configure blocks in the dialog's modal loop, so the answer is registered first
  // and runs from a queued timer inside that loop. closeWith is the id of the OK or the Cancel
  // button.
  void RunDialog(MainWindow& window, int closeWith) {
    const ConfigCase& c = GetParam();
    WhenModalOpens([&](QDialog& dialog) {
      ConfigWindow& config = AsConfig(dialog);
      EXPECT_EQ(config.windowTitle(), QStringLiteral("Configuration"));
      for (int id : c.shown) EXPECT_TRUE(config.Control(id)->isVisible()) << id;
      for (int id : c.hidden) EXPECT_FALSE(config.Control(id)->isVisible()) << id;
      // The port forced to USB at start-up is the selected entry.
      EXPECT_EQ(qobject_cast<QComboBox*>(config.Control(kIdPortList))->currentText(), "USB");
      // The case's own changes come first, then auto clear is always ticked. This lets the OK test
      // see that the dialog's choices were taken and the Cancel test see that they were not.
      c.change(config);
      SetBox(config, kIdAutoClearBox, true);
      QTest::mouseClick(config.Control(closeWith), Qt::LeftButton);
      // The button itself must close the dialog. Otherwise WhenModalOpens would reject it
      // afterwards and hide the difference.
      EXPECT_FALSE(config.isVisible());
    });
    QTest::mouseClick(window.Control(kIdConfigure), Qt::LeftButton);
  }
};

TEST_P(Configuration, OkTakesTheChoicesSavesThemAndRefreshesTheWindow) {
  const ConfigCase& c = GetParam();
  MainWindow& window = OpenWindow(c.variant);
  RunDialog(window, kIdConfigOk);

  // configured becomes 1 only through OK. autoClear is 1 because RunDialog ticks its box.
  EXPECT_EQ(projectState.configured, 1u);
  EXPECT_EQ(projectState.autoClear, 1u);
  EXPECT_TRUE(SettingsFileExists(c.variant));
  // Panes 0 to 2 show mass erase, program and verify. For Velkan the first of them is a single
  // space.
  for (int pane = 0; pane < 3; ++pane) EXPECT_EQ(PaneText(pane), c.panesAfterOk[pane]) << pane;
  EXPECT_EQ(PaneText(3), QStringLiteral(" Communication: USB"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control(kIdCrcText))->text(), c.crcTextAfterOk);
  // First configuration without a HEX file: the one hint that asks for it.
  EXPECT_EQ(LogLines(), QStringList({kNoHexFile}));
}

TEST_P(Configuration, CancelTakesNothing) {
  const ConfigCase& c = GetParam();
  MainWindow& window = OpenWindow(c.variant);
  // The window's first-run options already turn programming on, so Cancel is checked against the
  // value from before the dialog.
  const uint32_t programBefore = projectState.programEnabled;
  RunDialog(window, kIdConfigCancel);

  EXPECT_EQ(projectState.configured, 0u);
  EXPECT_EQ(projectState.autoClear, 0u);
  // Stays 0 even for Velkan, whose change clicked the development CRC button before Cancel.
  EXPECT_EQ(projectState.checksumSource, 0u);
  EXPECT_EQ(projectState.programEnabled, programBefore);
  EXPECT_FALSE(SettingsFileExists(c.variant));
  // The status bar is refreshed all the same: it now shows the port forced to USB.
  for (int pane = 0; pane < 3; ++pane) {
    EXPECT_EQ(PaneText(pane), c.panesAfterCancel[pane]) << pane;
  }
  EXPECT_EQ(PaneText(3), QStringLiteral(" Communication: USB"));
  EXPECT_EQ(LogLines(), QStringList({kNoHexFile}));
}

// Dormex runs the I2C variant with flash check boxes, and Velkan the LIN variant with CRC radio
// buttons. Unticking Program in Dormex shows as " no Program" after OK, while Cancel keeps "
// Program ".
INSTANTIATE_TEST_SUITE_P(
    Variants, Configuration,
    ::testing::Values(ConfigCase{"Dormex",
                                 kI2cVariant,
                                 {kIdFlashGroup, kIdMassEraseBox, kIdProgramBox, kIdVerifyBox},
                                 {kIdCrcGroup, kIdCrcCalculatedButton, kIdCrcDevelopmentButton,
                                  kIdCrcFileValueButton},
                                 [](ConfigWindow& config) {
                                   SetBox(config, kIdMassEraseBox, true);
                                   SetBox(config, kIdProgramBox, false);
                                   SetBox(config, kIdVerifyBox, true);
                                 },
                                 {" MassErase ", " no Program", " Verify "},
                                 // The first-run options: program and verify.
                                 {"  no MassErase", " Program ", " Verify "},
                                 QString()},
                      ConfigCase{"Velkan",
                                 kLinVariant,
                                 {kIdCrcGroup, kIdCrcCalculatedButton, kIdCrcDevelopmentButton,
                                  kIdCrcFileValueButton},
                                 {kIdFlashGroup, kIdMassEraseBox, kIdProgramBox, kIdVerifyBox},
                                 [](ConfigWindow& config) {
                                   // After OK, the CRC box shows this choice's caption, "CRC for
                                   // Code Development".
                                   QTest::mouseClick(config.Control(kIdCrcDevelopmentButton),
                                                     Qt::LeftButton);
                                 },
                                 {" ", " Program ", " Verify "},
                                 {" ", " Program ", " Verify "},
                                 "CRC for Code Development"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text typed into the editable port list that matches no entry, here lowercase "usb" against the
// entry "USB", leaves no port selected.
TEST_F(GuiTest, TypedPortTextSelectsNoPort) {
  MainWindow& window = OpenWindow(kI2cVariant);
  WhenModalOpens([](QDialog& dialog) {
    ConfigWindow& config = AsConfig(dialog);
    auto* ports = qobject_cast<QComboBox*>(config.Control(kIdPortList));
    // Selecting all first makes the typed text replace the shown "USB" instead of adding to it.
    ports->lineEdit()->selectAll();
    QTest::keyClicks(ports->lineEdit(), QStringLiteral("usb"));
    QTest::mouseClick(config.Control(kIdConfigOk), Qt::LeftButton);
  });
  QTest::mouseClick(window.Control(kIdConfigure), Qt::LeftButton);
  // No entry: 255 in the port's 8 bits, and Start then asks for a port.
  EXPECT_EQ(projectState.commPort, 255);
  // With port 255, Start shows a message box instead of connecting. The fixture's hook records
  // that box in boxes_.
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("No Communication Port"));
}

// Browsing for a help page sets the help directory to the chosen file's folder. F1 in the
// still-open dialog then opens ZK_P.html from that folder through the launcher hook.
TEST_F(GuiTest, HelpKeyInTheDialogUsesTheDirectoryJustBrowsedFor) {
  MainWindow& window = OpenWindow(kI2cVariant);
  // The single queued answer for the chooser that the dialog's help Browse opens.
  chooserAnswers_.push_back(QStringLiteral("/opt/help pages/anything.html"));
  WhenModalOpens([](QDialog& dialog) {
    ConfigWindow& config = AsConfig(dialog);
    QTest::mouseClick(config.Control(kIdBrowseHelpPage), Qt::LeftButton);
    EXPECT_EQ(qobject_cast<QLineEdit*>(config.Control(kIdHelpDirectoryEdit))->text(),
              QStringLiteral("/opt/help pages"));
    // F1 goes to the active window, and activation on the offscreen platform is not immediate,
    // hence the wait before the key.
    config.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&config));
    QTest::keyClick(&config, Qt::Key_F1);
  });
  QTest::mouseClick(window.Control(kIdConfigure), Qt::LeftButton);

  ASSERT_EQ(chooserRequests_.size(), 1u);
  EXPECT_EQ(chooserRequests_[0].title, "Select Help File");
  EXPECT_EQ(chooserRequests_[0].filter, "*.html |*.html|All Files|*.*||");
  // Only the ending of the chooser's starting path is checked.
  EXPECT_TRUE(QString::fromStdString(chooserRequests_[0].initialPath).endsWith("/ZK_P.html"));
  ASSERT_EQ(launches_.size(), 1u);
  // The browser gets the page path as one argument, with the space in the folder name kept inside
  // it.
  EXPECT_EQ(launches_[0].program, projectState.browserPath);
  EXPECT_EQ(launches_[0].arguments, std::vector<std::string>{"/opt/help pages/ZK_P.html"});
}

}  // namespace
}  // namespace tolvik::gui_testing
