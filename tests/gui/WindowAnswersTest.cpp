// A window that answers while a command runs: the erase sweep handles its events,
// nothing the user opens holds the command up, the focus starts on the next step,
// Start says what it waits for, and Escape stops a Flash.
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "GuiFixture.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

std::vector<std::string> SmallImage() {
  std::vector<std::string> lines;
  for (uint16_t at = 0; at < 640; at += 16) {
    lines.push_back(HexLine(0x00, at, std::vector<uint8_t>(16, static_cast<uint8_t>(at + 1))));
  }
  return lines;
}

class WindowAnswers : public GuiTest {
 protected:
  MainWindow& OpenConnected(const std::string& faults = "") {
    ConnectSimulator(kI2cVariant, faults);
    WriteSettings(1, WriteHexFile("image.hex", SmallImage()));
    MainWindow& window = OpenWindow(kI2cVariant);
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
    EXPECT_EQ(projectState.connected, 1u);
    return window;
  }
};

// The five seconds of the mass erase: a resize is laid out and a click on Exit is
// seen while the sweep runs, not after it.
TEST_F(WindowAnswers, TheEraseSweepHandlesAResizeAndAClickOnExit) {
  MainWindow& window = OpenConnected();
  projectState.massEraseEnabled = 1;
  const int logWidth = window.Log().width();
  int sweepPumps = 0;
  int logWidthMidSweep = 0;
  QString statusMidSweep;
  SetMessagePump([&] {
    // From the erase's log line to the next phase's.
    const QStringList lines = LogLines();
    const bool sweeping = lines.contains(QStringLiteral("Mass Erasing ...")) &&
                          !lines.last().startsWith(QStringLiteral("Programm"));
    window.PumpMessages();
    if (!sweeping) return;
    if (++sweepPumps == 1) {
      window.resize(window.size() + QSize(120, 80));
      QTest::mouseClick(window.Control(kIdExit), Qt::LeftButton);
    } else if (sweepPumps == 100) {
      logWidthMidSweep = window.Log().width();
      statusMidSweep = window.StatusBar().currentMessage();
    }
  });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  SetMessagePump({});

  EXPECT_GE(sweepPumps, 250);  // 25 steps of 200 ms, a turn at least every 10 ms
  EXPECT_EQ(logWidthMidSweep, logWidth + 120);
  EXPECT_EQ(statusMidSweep, kClosePending);
  // The download ended well, and then the window closed as asked.
  EXPECT_TRUE(LogLines().contains(QStringLiteral("   Verify Complete.")));
  EXPECT_FALSE(window.isVisible());
}

// The context menu pops up without an event loop of its own; the About item and
// Save Log... (which would wait for the user) are off until the command ends.
TEST_F(WindowAnswers, NothingTheUserOpensHoldsUpACommand) {
  MainWindow& window = OpenConnected();
  QWidget* menu = nullptr;
  bool aboutOffDuring = false;
  bool saveOffDuring = false;
  SetMessagePump([&] {
    if (!menu) {
      QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   window.mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(&window, &rightClick);
      menu = QApplication::activePopupWidget();
      aboutOffDuring = !window.AboutAction().isEnabled();
      saveOffDuring = !window.SaveLogAction().isEnabled();
      // Asked for while the command runs, the About box does not open.
      window.RunAboutBox();
    }
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  SetMessagePump({});

  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());  // still open, and the download went on to its end
  EXPECT_TRUE(LogLines().contains(QStringLiteral("   Verify Complete.")));
  EXPECT_TRUE(aboutOffDuring);
  EXPECT_TRUE(saveOffDuring);
  EXPECT_TRUE(window.AboutAction().isEnabled());
  EXPECT_TRUE(window.SaveLogAction().isEnabled());
  menu->close();
}

// The first Enter after start-up goes to the next step, never to Exit, and the
// focus frame shows where it is.
TEST_F(WindowAnswers, TheFocusStartsOnTheNextStepWithItsFrame) {
  for (const bool fileKnown : {false, true}) {
    SCOPED_TRACE(fileKnown ? "file known" : "no file");
    WriteSettings(1, fileKnown ? "/fw/board.hex" : "");
    MainWindow& window = OpenWindow(kI2cVariant);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.Control(fileKnown ? kIdStart : kIdBrowse));
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(chooserRequests_.size(), fileKnown ? 0u : 1u);
    chooserRequests_.clear();
  }
}

// Opening a dongle that does not answer takes up to the answer time limit.
TEST_F(WindowAnswers, StartSaysWhichDongleItWaitsFor) {
  ConnectSimulator(kI2cVariant, "silence@1");
  MainWindow& window = OpenWindow(kI2cVariant);
  QString statusWhileWaiting;
  SetMessagePump([&] {
    if (statusWhileWaiting.isEmpty()) statusWhileWaiting = window.StatusBar().currentMessage();
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  SetMessagePump({});
  EXPECT_EQ(statusWhileWaiting, QStringLiteral("Connecting to dongle 90477967 ..."));
  EXPECT_TRUE(window.StatusBar().currentMessage().isEmpty());
}

// Escape during programming: no request goes out after it, no box waits for an OK
// (the refused request's words go to the log), the log says so, and the window
// stays open for the next command.
class EscapeDuringFlash : public WindowAnswers, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(EscapeDuringFlash, StopsTheFlashBeforeItsNextRequest) {
  const uint8_t variant = GetParam();
  ConnectSimulator(variant);
  std::vector<std::string> image = SmallImage();
  if (variant == kLinVariant) image.insert(image.begin(), HexLine(0x02, 0, {0x80, 0x00}));
  WriteSettings(1, WriteHexFile("image.hex", image), variant);
  MainWindow& window = OpenWindow(variant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  ASSERT_EQ(projectState.connected, 1u);
  bool pressed = false;
  QString statusAfterEscape;
  SetMessagePump([&] {
    if (!pressed && LogLines().last().startsWith(QStringLiteral("   Programming ... "))) {
      pressed = true;
      QTest::keyClick(&window, Qt::Key_Escape);
      statusAfterEscape = window.StatusBar().currentMessage();
    }
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  SetMessagePump({});

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(statusAfterEscape, QStringLiteral("Stopping before the next request to the dongle..."));
  const QRegularExpression stopped(QStringLiteral(
      "^   image\\.hex: stopped by the user during programming, \\d\\d:\\d\\d:\\d\\d$"));
  EXPECT_TRUE(stopped.match(LogLines().last()).hasMatch()) << LogLines().last().toStdString();
  // The stop belonged to that Flash: the next one runs through.
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  EXPECT_FALSE(stopped.match(LogLines().last()).hasMatch()) << LogLines().last().toStdString();
  EXPECT_TRUE(LogLines().last().contains(QStringLiteral(", verified, ")));
}

// Escape while Start waits for a dongle that went silent: the wait for an answer is
// a safe point, so Start ends at once, says it was stopped, and the window stays
// open; the Escape is never left over to close the window once Start is done.
class EscapeDuringStart : public WindowAnswers, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(EscapeDuringStart, StopsTheWaitForTheDongleAndKeepsTheWindow) {
  const uint8_t variant = GetParam();
  ConnectSimulator(variant, "silence@2");
  MainWindow& window = OpenWindow(variant);
  bool pressed = false;
  std::optional<uint32_t> firstPumpMs;
  uint32_t pressedAtMs = 0;
  SetMessagePump([&] {
    if (!firstPumpMs) firstPumpMs = ActiveClock().TickMs();
    // Well into the wait for the answer that never comes.
    if (!pressed && ActiveClock().TickMs() - *firstPumpMs > 1500) {
      pressed = true;
      pressedAtMs = ActiveClock().TickMs();
      QTest::keyClick(&window, Qt::Key_Escape);
    }
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  const uint32_t stoppedAfterMs = ActiveClock().TickMs() - pressedAtMs;
  SetMessagePump({});
  QApplication::processEvents();

  ASSERT_TRUE(pressed) << LogLines().join(QChar('\n')).toStdString();
  EXPECT_LT(stoppedAfterMs, AnswerTimeoutMs() / 2);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(projectState.connected, 0u);
  EXPECT_TRUE(LogLines().contains(
      QStringLiteral("   Stop requested: the command ends before its next request to the dongle")))
      << LogLines().join(QChar('\n')).toStdString();
  EXPECT_TRUE(LogLines().last().startsWith(QStringLiteral("   stopped by the user during connect")))
      << LogLines().last().toStdString();
  // No error of the dongle is claimed for the wait the user ended.
  EXPECT_FALSE(LogLines().join(QChar('\n')).contains(QStringLiteral("Error in Communication")));
}

INSTANTIATE_TEST_SUITE_P(Variants, EscapeDuringStart, ::testing::Values(kI2cVariant, kLinVariant),
                         [](const auto& info) {
                           return std::string(info.param == kLinVariant ? "Velkan" : "Dormex");
                         });

INSTANTIATE_TEST_SUITE_P(Variants, EscapeDuringFlash, ::testing::Values(kI2cVariant, kLinVariant),
                         [](const auto& info) {
                           return std::string(info.param == kLinVariant ? "Velkan" : "Dormex");
                         });

}  // namespace
}  // namespace tolvik::gui_testing
