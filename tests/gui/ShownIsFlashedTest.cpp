// What is shown is what is flashed: a Flash names the file it loaded and ends
// with its summary, and a command that ends leaves its last lines in view.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "GuiFixture.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

std::vector<std::string> Image(uint8_t variant, int records) {
  std::vector<std::string> lines;
  if (variant == kLinVariant) lines.push_back(HexLine(0x02, 0, {0x80, 0x00}));
  for (int i = 0; i < records; ++i) {
    lines.push_back(HexLine(0x00, static_cast<uint16_t>(16 * i),
                            std::vector<uint8_t>(16, static_cast<uint8_t>(i * 5))));
  }
  return lines;
}

struct EndingCase {
  const char* name;
  uint8_t variant;
  uint32_t verify;
  const char* verdict;
};

class FlashEnding : public GuiTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(FlashEnding, AFlashEndsWithTheFileItLoadedAndItsSummary) {
  const EndingCase& c = GetParam();
  ConnectSimulator(c.variant);
  const std::string file = WriteHexFile("board.hex", Image(c.variant, 4));
  WriteSettings(1, file, c.variant);
  MainWindow& window = OpenWindow(c.variant);
  projectState.verifyEnabled = c.verify;
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);

  QFile bytes(QString::fromStdString(file));
  ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
  const QByteArray content = bytes.readAll();
  const QString digest =
      QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
  const QString fileLine = QStringLiteral("   File: %1, %2 bytes, SHA-256 %3")
                               .arg(QString::fromStdString(file))
                               .arg(content.size())
                               .arg(digest.left(12));
  const QStringList log = LogLines();
  // Once per Flash.
  EXPECT_EQ(log.count(fileLine), 2);
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log[log.size() - 2], fileLine);
  const QRegularExpression summary(
      QStringLiteral("^   board\\.hex: flashed 64 bytes in \\d+\\.\\d s \\(\\d+\\.\\d kB/s\\), %1, "
                     "\\d\\d:\\d\\d:\\d\\d$")
          .arg(QString::fromLatin1(c.verdict)));
  EXPECT_TRUE(summary.match(log.last()).hasMatch()) << log.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Variants, FlashEnding,
    ::testing::Values(EndingCase{"DormexVerified", kI2cVariant, 1, "verified"},
                      EndingCase{"DormexWithoutVerify", kI2cVariant, 0, "not verified"},
                      EndingCase{"VelkanAlwaysVerifies", kLinVariant, 0, "verified"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file replaced between its choice and Flash (rebuilt, copied again): the log
// says so before the download, once, with the size it has now.
TEST_F(GuiTest, AFileThatChangedSinceItWasChosenIsNamedSoBeforeTheDownload) {
  ConnectSimulator(kI2cVariant);
  const std::string file = WriteHexFile("board.hex", Image(kI2cVariant, 4));
  MainWindow& window = OpenWindow(kI2cVariant);
  chooserAnswers_.push_back(QString::fromStdString(file));
  QTest::mouseClick(window.Control(kIdBrowse), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  const QString changed = QStringLiteral("   the file changed since it was chosen: now ");
  for (const QString& line : LogLines()) EXPECT_FALSE(line.startsWith(changed)) << qPrintable(line);

  WriteHexFile("board.hex", Image(kI2cVariant, 6));
  const qsizetype before = LogLines().size();
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  const QStringList log = LogLines().mid(before);
  const QString size = QString::number(QFileInfo(QString::fromStdString(file)).size());
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.first(), changed + size + QStringLiteral(" bytes"));
  EXPECT_EQ(log.count(changed + size + QStringLiteral(" bytes")), 1);
}

bool AtTheEnd(const QListWidget& log) {
  return log.verticalScrollBar()->value() == log.verticalScrollBar()->maximum();
}

// A failure's box comes up over a log showing what led to it, and after the box
// the failure lines are in view, not the previous run's "Verify Complete.".
TEST_F(GuiTest, AFailedFlashLeavesItsLastLinesInView) {
  // Start makes four requests; a Flash of four records erases its page with the
  // fifth and programs with the sixth.
  ConnectSimulator(kI2cVariant, "nak@6");
  WriteSettings(1, WriteHexFile("board.hex", Image(kI2cVariant, 4)));
  MainWindow& window = OpenWindow(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  // A log longer than its window, shown from the top as after an earlier run.
  for (int i = 0; i < 40; ++i) window.AppendLog("   earlier line");
  QApplication::processEvents();
  window.Log().scrollToTop();
  ASSERT_FALSE(AtTheEnd(window.Log()));

  bool logAtTheEndBehindTheBox = false;
  window.Hooks().messageBox = [&](QWidget*, const QString&, const QString& text) {
    boxes_.push_back({QString(), text});
    QApplication::processEvents();
    logAtTheEndBehindTheBox = AtTheEnd(window.Log());
  };
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);

  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("Download aborted.")))
      << boxes_[0].text.toStdString();
  EXPECT_TRUE(logAtTheEndBehindTheBox);
  EXPECT_TRUE(AtTheEnd(window.Log()));
  EXPECT_TRUE(LogLines().last().contains(QStringLiteral("failed during programming")));
}

// A request answered with a code instead of an acknowledge: the "Failure:" line
// stays as it is, and the next line gives the reason, as tolvik gives it.
struct RefusalCase {
  const char* name;
  const char* fault;
  const char* reason;
};

class RefusedRequest : public GuiTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedRequest, SaysWhyBelowTheFailureLine) {
  ConnectSimulator(kI2cVariant, GetParam().fault);
  WriteSettings(1, WriteHexFile("board.hex", Image(kI2cVariant, 4)));
  MainWindow& window = OpenWindow(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);
  const QStringList log = LogLines();
  const qsizetype failure = log.indexOf(QStringLiteral("   Failure: "));
  ASSERT_GE(failure, 0) << log.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(log[failure + 1],
            QStringLiteral("   Reason: ") + QString::fromLatin1(GetParam().reason));
  EXPECT_EQ(log[failure + 2], QStringLiteral(" "));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedRequest,
    ::testing::Values(RefusalCase{"Nak", "nak@6",
                                  "the dongle answered 0x07: the target did not acknowledge"},
                      RefusalCase{"DongleTimeout", "dongle-timeout@6",
                                  "the dongle answered 0x08: the target did not answer"}),
    [](const auto& info) { return std::string(info.param.name); });

// Start without the dongle: which serial number was looked for, and how to find
// the right one.
TEST_F(GuiTest, ADongleNotFoundIsNamedWithTheWayToFindIt) {
  MainWindow& window = OpenWindow(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  const QStringList log = LogLines();
  ASSERT_GE(log.size(), 3);
  EXPECT_EQ(log[log.size() - 3],
            QString::fromUtf8("   Error in Communication: Can´t find USB-Dongle, please check"));
  EXPECT_TRUE(log[log.size() - 2].startsWith(
      QStringLiteral("   No dongle with serial 90477967 could be opened (")))
      << log[log.size() - 2].toStdString();
  EXPECT_EQ(log.last(), QStringLiteral("   `tolvik list` shows the adapters plugged in, --serial "
                                       "SERIAL picks one, --simulate runs without hardware"));
}

}  // namespace
}  // namespace tolvik::gui_testing
