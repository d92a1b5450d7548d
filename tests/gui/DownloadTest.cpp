// Start, Flash and Run through the simulator, as a user clicks them.
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "GuiFixture.h"
#include "platform/MessageBox.h"
#include "qt/TerminateSignal.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

constexpr int kImageBytes = 40;
constexpr size_t kChecksumWordOffset = 0x14;

std::vector<uint8_t> ImageBytes() {
  std::vector<uint8_t> bytes(kImageBytes);
  for (int i = 0; i < kImageBytes; ++i) bytes[i] = static_cast<uint8_t>(0x5A ^ (i * 7));
  return bytes;
}

// Records of 16, 16 and 8 bytes from image offset 0; the LIN file places them at
// the flash's base 0x80000 with a segment record.
std::vector<std::string> ImageLines(uint8_t variant) {
  std::vector<std::string> lines;
  if (variant == kLinVariant) lines.push_back(HexLine(0x02, 0, {0x80, 0x00}));
  const std::vector<uint8_t> bytes = ImageBytes();
  for (int at = 0; at < kImageBytes; at += 16) {
    const int count = std::min(16, kImageBytes - at);
    lines.push_back(HexLine(0x00, static_cast<uint16_t>(at),
                            std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + count)));
  }
  return lines;
}

// What the window looks like while commands run: the link pumps its events.
struct PumpObserver {
  int pumps = 0;
  int pumpsWithAMainButtonEnabled = 0;
  int highestProgress = 0;

  void Install(MainWindow& window) {
    SetMessagePump([this, &window] {
      ++pumps;
      for (int id : kMainButtons) {
        if (window.Control(id)->isEnabled()) {
          ++pumpsWithAMainButtonEnabled;
          break;
        }
      }
      auto* bar = qobject_cast<QProgressBar*>(window.Control(kIdProgress));
      highestProgress = std::max(highestProgress, bar->value());
      window.PumpMessages();
    });
  }
};

struct DownloadCase {
  const char* name;
  uint8_t variant;
  QString connectedLine;  // empty: any line beginning "Connected to "
  QString speedPane;
  QString cpuPane;
  QString flashSuccessLine;
  QString runLine;
};

class Download : public GuiTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, StartFlashRunThroughTheSimulator) {
  const DownloadCase& c = GetParam();
  ConnectSimulator(c.variant);
  WriteSettings(1, WriteHexFile("image.hex", ImageLines(c.variant)), c.variant);
  MainWindow& window = OpenWindow(c.variant);
  PumpObserver observer;
  observer.Install(window);

  // Start: connected, status bar refreshed, every button back.
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  const QString connected = LogLines().last();
  if (c.connectedLine.isEmpty()) {
    EXPECT_TRUE(connected.startsWith(QStringLiteral("Connected to "))) << qPrintable(connected);
  } else {
    EXPECT_EQ(connected, c.connectedLine);
  }
  EXPECT_EQ(PaneText(3), QStringLiteral(" Communication: USB"));
  EXPECT_EQ(PaneText(4), QStringLiteral(" Mode: online"));
  EXPECT_EQ(PaneText(5), c.speedPane);
  EXPECT_EQ(PaneText(6), c.cpuPane);
  for (int id : kMainButtons) EXPECT_TRUE(IsEnabled(id)) << id;
  EXPECT_GT(observer.pumps, 0);

  // Flash: the image lands in the target's flash; the bar moved and events
  // pending in the window were handled meanwhile.
  const int pumpsBeforeFlash = observer.pumps;
  bool eventHandledDuringFlash = false;
  QTimer::singleShot(0, &window, [&] { eventHandledDuringFlash = window.Logic().Busy(); });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  EXPECT_TRUE(eventHandledDuringFlash);
  EXPECT_TRUE(LogLines().contains(c.flashSuccessLine)) << qPrintable(LogLines().join('\n'));
  EXPECT_GT(observer.pumps, pumpsBeforeFlash);
  EXPECT_GT(observer.highestProgress, 0);
  EXPECT_EQ(qobject_cast<QProgressBar*>(window.Control(kIdProgress))->value(), 0);
  for (int id : kMainButtons) EXPECT_TRUE(IsEnabled(id)) << id;
  const std::vector<uint8_t>& flash = Simulator().Flash();
  const std::vector<uint8_t> image = ImageBytes();
  for (size_t i = 0; i < image.size(); ++i) {
    const bool checksumWord =
        c.variant == kLinVariant && i >= kChecksumWordOffset && i < kChecksumWordOffset + 4;
    if (!checksumWord) {
      ASSERT_EQ(flash[i], image[i]) << "offset " << i;
    }
  }
  EXPECT_EQ(flash[kImageBytes], 0xFF);

  // Run: the target's answer and the hints; a new download begins with Start.
  QTest::mouseClick(window.Control(kIdRun), Qt::LeftButton);
  const QStringList log = LogLines();
  EXPECT_EQ(log.mid(log.size() - 4),
            QStringList({c.runLine, QStringLiteral(" "), QStringLiteral("   For new Download"),
                         QStringLiteral("   Press Download and pulse Reset on Hardware before "
                                        "click Start")}));
  // Run scrolled the log down to its last line.
  const QListWidget& list = window.Log();
  ASSERT_GT(list.count(), 12);  // more lines than the list shows at once
  EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.item(list.count() - 1))));
  EXPECT_EQ(Simulator().RunCount(), 1u);
  EXPECT_FALSE(IsEnabled(kIdFlash));
  EXPECT_FALSE(IsEnabled(kIdRun));
  EXPECT_TRUE(IsEnabled(kIdConfigure));
  EXPECT_TRUE(IsEnabled(kIdStart));
  EXPECT_TRUE(IsEnabled(kIdBrowse));

  // While any of the three ran, the five buttons stayed disabled.
  EXPECT_EQ(observer.pumpsWithAMainButtonEnabled, 0);
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Variants, Download,
    ::testing::Values(DownloadCase{"Dormex", kI2cVariant, QString(), " Speed: 100 KBaud",
                                   " CPU: 550x", "   Verify Complete.", "ARM running ..."},
                      DownloadCase{"Velkan", kLinVariant, "Connected to  5512",
                                   " Speed: 19,2 KBaud", " CPU: 5512", "   Writing Checksum ok",
                                   "Kernel restart"}),
    [](const auto& info) { return std::string(info.param.name); });

// Freshly installed, no settings file: Browse, Start and Flash download the file and
// verify it, instead of sending nothing and hinting at a finished download.
TEST_F(GuiTest, FirstFlashWithoutASettingsFileProgramsAndVerifies) {
  ConnectSimulator(kI2cVariant);
  ASSERT_FALSE(SettingsFileExists());
  chooserAnswers_.push_back(
      QString::fromStdString(WriteHexFile("image.hex", ImageLines(kI2cVariant))));
  MainWindow& window = OpenWindow(kI2cVariant);
  EXPECT_EQ(PaneText(1), QStringLiteral(" Program "));
  EXPECT_EQ(PaneText(2), QStringLiteral(" Verify "));

  QTest::mouseClick(window.Control(kIdBrowse), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);

  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("   Verify Complete."))) << qPrintable(log.join('\n'));
  const std::vector<uint8_t> image = ImageBytes();
  const std::vector<uint8_t>& flash = Simulator().Flash();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(GuiTest, SigtermDuringFlashClosesOnceTheDownloadHasEnded) {
  ConnectSimulator(kI2cVariant);
  WriteSettings(1, WriteHexFile("image.hex", ImageLines(kI2cVariant)));
  MainWindow& window = OpenWindow(kI2cVariant);
  TerminateSignal terminate([&window] { window.reject(); });
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);

  int pumps = 0;
  bool closedUnderExchange = false;
  SetMessagePump([&] {
    if (++pumps == 1) raise(SIGTERM);
    if (!window.isVisible() || window.Logic().Closed()) closedUnderExchange = true;
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);

  EXPECT_FALSE(closedUnderExchange);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("   Verify Complete.")));
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.Logic().Closed());
}

// Escape during the mass erase's wait: the window says the erase was stopped and
// may be incomplete, and logs no programming that never ran.
class MassEraseStop : public GuiTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(MassEraseStop, EscapeDuringTheEraseSaysTheEraseWasStopped) {
  const uint8_t variant = GetParam();
  ConnectSimulator(variant);
  WriteSettings(1, WriteHexFile("image.hex", ImageLines(variant)), variant);
  MainWindow& window = OpenWindow(variant);
  projectState.massEraseEnabled = 1;
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  // Well into the five-second sweep: the erase command has gone out.
  bool escaped = false;
  int sweepPumps = 0;
  SetMessagePump([&] {
    if (!escaped && LogLines().contains(QStringLiteral("Mass Erasing ...")) && ++sweepPumps == 50) {
      escaped = true;
      QTest::keyClick(&window, Qt::Key_Escape);
    }
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  SetMessagePump({});
  const QString all = LogLines().join(QLatin1Char('\n'));
  ASSERT_TRUE(escaped) << qPrintable(all);
  EXPECT_TRUE(LogLines().contains(QStringLiteral(
      "   Mass erase stopped by the user: the flash may be erased only in part; erase it again "
      "before the next download.")))
      << qPrintable(all);
  for (const char* never : {"Programming", "Error at", "Error in", "Failure:"}) {
    EXPECT_FALSE(all.contains(QLatin1String(never))) << never << "\n" << qPrintable(all);
  }
  EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Variants, MassEraseStop, ::testing::Values(kI2cVariant, kLinVariant),
                         [](const auto& info) {
                           return std::string(info.param == kLinVariant ? "Velkan" : "Dormex");
                         });

TEST_F(GuiTest, ASimulatedWindowSaysSoInItsTitleAndStatusBar) {
  MainWindow& window = OpenWindow(kI2cVariant);
  const QString title = window.windowTitle();
  window.MarkSimulator();
  EXPECT_EQ(window.windowTitle(), title + " - Simulator");
  // A title the logic sets later keeps the mark.
  window.SetWindowTitle("DORMEX");
  EXPECT_EQ(window.windowTitle(), "DORMEX - Simulator");
  bool marked = false;
  for (const QLabel* label : window.StatusBar().findChildren<QLabel*>()) {
    marked = marked || label->text() == "Simulator";
  }
  EXPECT_TRUE(marked);
}

TEST_F(GuiTest, FailuresReachTheLogAndTheMessageBoxesInWindows1252) {
  // No dongle driver at all: Start cannot find the dongle.
  WriteSettings(1, "/nowhere/gone.hex");
  MainWindow& window = OpenWindow(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  EXPECT_TRUE(LogLines().contains(
      QString::fromUtf8("   Error in Communication: Can´t find USB-Dongle, please check")));

  // With a dongle, Flash reads the file itself and reports it through a box that
  // carries the program's caption.
  ConnectSimulator(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.front().caption, QStringLiteral("DORMEX"));
  EXPECT_EQ(boxes_.front().text, QStringLiteral("File Open Error"));
}

}  // namespace
}  // namespace tolvik::gui_testing
