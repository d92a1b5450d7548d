// The About box from the window's menu, and the help key.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "GuiFixture.h"
#include "platform/Process.h"
#include "qt/AboutWindow.h"
#include "settings/AboutView.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

// Defaults are the opposite of what the tests expect where it matters: hardwareShown starts true,
// so a dialog Look never saw leaves it true and EXPECT_FALSE catches it.
struct AboutSeen {
  QString title;
  QString versionLine;
  bool firmwareLabelShown = false;
  QString firmwareText;
  bool hardwareShown = true;
};

// Reads the dialog's state by control id while it is open, since it is gone once the modal loop
// returns.
AboutSeen Look(QDialog& dialog) {
  auto* about = dynamic_cast<AboutWindow*>(&dialog);
  EXPECT_NE(about, nullptr);
  // Every control read this way is expected to be a QLineEdit.
  auto text = [about](int id) { return qobject_cast<QLineEdit*>(about->Control(id))->text(); };
  // The hardware part counts as shown if either its label or its text is visible.
  return AboutSeen{about->windowTitle(), text(kIdAboutVersionLine),
                   about->Control(kIdAboutFirmwareLabel)->isVisible(), text(kIdAboutFirmwareText),
                   about->Control(kIdAboutHardwareLabel)->isVisible() ||
                       about->Control(kIdAboutHardwareText)->isVisible()};
}

// Right click on the window, then the item's mnemonic "o" in the menu.
void OpenAboutThroughTheMenu(MainWindow& window, AboutSeen& seen) {
  // A mouse-style context event at (5, 5) in the window makes it open its popup menu, which then
  // is the active popup.
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                               window.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&window, &rightClick);
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  // Registered before the key press, because the About dialog opens modally from that press and
  // blocks until closed.
  WhenModalOpens([&seen](QDialog& dialog) { seen = Look(dialog); });
  QTest::keyClick(menu, Qt::Key_O);
}

TEST_F(GuiTest, AboutBoxBeforeAnyConnectionHidesTheDongleRevision) {
  MainWindow& window = OpenWindow(kI2cVariant);
  // "&" marks "o" as the item's mnemonic, the key the menu helper presses.
  EXPECT_EQ(window.AboutAction().text(), QString::fromUtf8("Inf&o über PRAVEK..."));
  AboutSeen seen;
  OpenAboutThroughTheMenu(window, seen);

  EXPECT_EQ(seen.title, QStringLiteral("Versioninfo"));
  EXPECT_EQ(seen.versionLine, QStringLiteral("DORMEX 1.1   Release   Date Code: 21-09-2005"));
  EXPECT_FALSE(seen.firmwareLabelShown);
  EXPECT_EQ(seen.firmwareText, QString());
  EXPECT_FALSE(seen.hardwareShown);
}

TEST_F(GuiTest, AboutBoxAfterAStartShowsTheDongleFirmwareRevision) {
  ConnectSimulator(kLinVariant);
  MainWindow& window = OpenWindow(kLinVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  // One Start with the simulator connected is what fills dongleFirmwareText.
  ASSERT_EQ(projectState.connected, 1u);
  AboutSeen seen;
  WhenModalOpens([&seen](QDialog& dialog) { seen = Look(dialog); });
  // Triggering the action directly reaches the same dialog without the menu.
  window.AboutAction().trigger();

  EXPECT_EQ(seen.versionLine, QStringLiteral("VELKAN 1.2   Release   Date Code: 30-08-2005"));
  EXPECT_TRUE(seen.firmwareLabelShown);
  EXPECT_FALSE(seen.firmwareText.isEmpty());
  // The dongle text is shown as Latin-1.
  EXPECT_EQ(seen.firmwareText, QString::fromLatin1(projectState.dongleFirmwareText.c_str()));
  EXPECT_FALSE(seen.hardwareShown);
}

TEST_F(GuiTest, HelpKeyOpensTheHelpPageWithTheConfiguredBrowser) {
  MainWindow& window = OpenWindow(kI2cVariant);
  // F1 only reaches the window once it is active.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_F1);

  ASSERT_EQ(launches_.size(), 1u);
  // The fixture records launches instead of starting a program, so the browser path and page are
  // compared directly.
  EXPECT_EQ(launches_[0].program, projectState.browserPath);
  EXPECT_EQ(launches_[0].arguments, std::vector<std::string>{projectState.helpPath + "/ZK_P.html"});
}

// The real launcher, a browser that is not there: a box over the window names it.
TEST_F(GuiTest, HelpKeyNamesABrowserThatCannotBeStarted) {
  MainWindow& window = OpenWindow(kI2cVariant);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // An empty launcher puts the real one back, so the start genuinely fails for a path in the
  // scratch directory that does not exist.
  SetProcessLauncher({});
  projectState.browserPath = directory_.filePath(QStringLiteral("no-browser")).toStdString();
  QTest::keyClick(&window, Qt::Key_F1);

  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, QStringLiteral("DORMEX"));
  EXPECT_TRUE(boxes_[0].text.startsWith(QString::fromUtf8("Can´t start the browser \"") +
                                        QString::fromStdString(projectState.browserPath) +
                                        QStringLiteral("\"")))
      << boxes_[0].text.toStdString();
  // The box also names xdg-utils.
  EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("xdg-utils")));
}

}  // namespace
}  // namespace tolvik::gui_testing
