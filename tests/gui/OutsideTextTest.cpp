// Text from outside in the window's log: a file's name that holds control
// characters is shown with them made visible, and a line longer than the window
// can be scrolled to and read to its end.
#include <QScrollBar>
#include <QTest>

#include "GuiFixture.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

TEST_F(GuiTest, ALongHostileFileNameIsShownVisiblyAndCanBeScrolledTo) {
  ConnectSimulator(kI2cVariant);
  const std::string name = std::string(120, 'n') + "\x1b[31mRED\x1b]0;PWNED\a\nnew.hex";
  const std::string file = WriteHexFile(name, {HexLine(0x00, 0, std::vector<uint8_t>(16, 7))});
  WriteSettings(1, file);
  MainWindow& window = OpenWindow(kI2cVariant);
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  QTest::mouseClick(window.Control(kIdFlash), Qt::LeftButton);

  const QStringList log = LogLines();
  QString fileLine;
  for (const QString& line : log) {
    if (line.startsWith(QStringLiteral("   File: "))) fileLine = line;
  }
  ASSERT_FALSE(fileLine.isEmpty()) << qPrintable(log.join('\n'));
  EXPECT_TRUE(
      fileLine.contains(QStringLiteral("\\e[31mRED\\e]0;PWNED\\a\\nnew.hex, 58 bytes, SHA-256 ")))
      << qPrintable(fileLine);
  for (const QString& line : log) {
    for (QChar c : line) EXPECT_GE(c.unicode(), 0x20) << qPrintable(line);
  }
  // The line is wider than the log: a scroll bar reaches its end.
  QListWidget& list = window.Log();
  QCoreApplication::processEvents();
  EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace tolvik::gui_testing
