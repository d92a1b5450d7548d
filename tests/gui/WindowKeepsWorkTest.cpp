// The window keeps the user's work: keys after a command never end the program by
// surprise, a close during a command shows that it waits, and a failure stays
// readable.
#include <QApplication>
#include <QTest>

#include "GuiFixture.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

const QString kClosePutOff =
    QStringLiteral("   Close requested: the window closes when the running command has ended");
const QString kCloseDropped = QStringLiteral(
    "   The command failed, so the window stays open: close it again once you have read why");

// A small image for the variant: 16 bytes at the start of its flash.
std::vector<std::string> SmallImage(uint8_t variant) {
  std::vector<std::string> lines;
  if (variant == kLinVariant) lines.push_back(HexLine(0x02, 0, {0x80, 0x00}));
  lines.push_back(HexLine(0x00, 0, std::vector<uint8_t>(16, 0x3C)));
  return lines;
}

class WindowKeepsWork : public GuiTest, public ::testing::WithParamInterface<uint8_t> {
 protected:
  MainWindow& OpenActive(uint8_t variant) {
    MainWindow& window = OpenWindow(variant);
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return window;
  }
  int CountLines(const QString& prefix) const {
    int n = 0;
    for (const QString& line : LogLines()) n += line.startsWith(prefix) ? 1 : 0;
    return n;
  }
};

// In DORMEX the button after Run in the tab order is Exit, in VELKAN the CRC box
// (Enter there pressed Exit as the default button): neither may close the window
// now. The focus is back on the button the user clicked, so Enter and Space repeat
// that command.
TEST_P(WindowKeepsWork, AfterACommandTheFocusIsBackOnItsButtonAndNoKeyCloses) {
  const uint8_t variant = GetParam();
  ConnectSimulator(variant);
  WriteSettings(1, WriteHexFile("image.hex", SmallImage(variant)), variant);
  MainWindow& window = OpenActive(variant);
  QWidget* exit = window.Control(kIdExit);
  int pumpsWithExitFocused = 0;
  SetMessagePump([&] {
    if (QApplication::focusWidget() == exit) ++pumpsWithExitFocused;
    window.PumpMessages();
  });

  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), window.Control(kIdStart));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(CountLines(QStringLiteral("Connected to ")), 3);

  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), window.Control(kIdFlash));
  // Run leaves Flash and Run off (the target runs its program): Start is next.
  QTest::mouseClick(window.Control(kIdRun), Qt::LeftButton);
  EXPECT_FALSE(window.Control(kIdRun)->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), window.Control(kIdStart));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(CountLines(QStringLiteral("Connected to ")), 4);

  // Enter anywhere but on a button does nothing at all.
  for (int id : {kIdLog, kIdFileEdit, kIdCrcText}) {
    window.Control(id)->setEnabled(true);
    window.Control(id)->setFocus();
    QTest::keyClick(window.Control(id), Qt::Key_Return);
    QTest::keyClick(window.Control(id), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window.isVisible()) << id;
  }
  EXPECT_EQ(pumpsWithExitFocused, 0);
  SetMessagePump({});

  // Where the user put the focus on Exit, Enter closes.
  exit->setFocus();
  QTest::keyClick(exit, Qt::Key_Return);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.Logic().Closed());
}

INSTANTIATE_TEST_SUITE_P(Variants, WindowKeepsWork, ::testing::Values(kI2cVariant, kLinVariant),
                         [](const auto& info) {
                           return std::string(info.param == kLinVariant ? "Velkan" : "Dormex");
                         });

TEST_F(WindowKeepsWork, CloseDuringFlashIsShownAndCarriedOutWhenTheDownloadEnds) {
  ConnectSimulator(kI2cVariant);
  WriteSettings(1, WriteHexFile("image.hex", SmallImage(kI2cVariant)));
  MainWindow& window = OpenActive(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);

  int pumps = 0;
  bool closedUnderExchange = false;
  QString statusWhileWaiting;
  QString lastLineWhileWaiting;
  SetMessagePump([&] {
    if (++pumps == 1) {
      QTest::mouseClick(window.Control(kIdExit), Qt::LeftButton);
      statusWhileWaiting = window.StatusBar().currentMessage();
      lastLineWhileWaiting = LogLines().last();
    }
    if (!window.isVisible() || window.Logic().Closed()) closedUnderExchange = true;
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  SetMessagePump({});

  EXPECT_GT(pumps, 1);
  EXPECT_FALSE(closedUnderExchange);
  EXPECT_EQ(statusWhileWaiting, kClosePending);
  EXPECT_EQ(lastLineWhileWaiting, kClosePutOff);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("   Verify Complete.")));
  // The close was carried out once the download had ended.
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.Logic().Closed());
}

TEST_F(WindowKeepsWork, CloseDuringAFailingCommandLeavesTheWindowOpenWithTheReason) {
  ConnectSimulator(kI2cVariant, "silence@1");
  MainWindow& window = OpenActive(kI2cVariant);
  bool asked = false;
  SetMessagePump([&] {
    if (!asked) {
      asked = true;
      window.close();  // the window manager's close box
    }
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  SetMessagePump({});

  ASSERT_TRUE(asked);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.Logic().Closed());
  const QStringList log = LogLines();
  EXPECT_EQ(log.last(), kCloseDropped);
  EXPECT_EQ(CountLines(QStringLiteral("   Error in Communication: ")), 1);
  EXPECT_TRUE(window.StatusBar().currentMessage().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), window.Control(kIdStart));

  // Asked again, it closes.
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.Logic().Closed());
}

}  // namespace
}  // namespace tolvik::gui_testing
