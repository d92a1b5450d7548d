// What a desktop flasher offers: drop a file, pick a recent one, copy and save the
// log, a title that names the dongle, a remembered place, the build's version.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "GuiFixture.h"
#include "platform/MessageBox.h"
#include "dialogs/AboutTemplate.h"
#include "qt/AboutWindow.h"
#include "session/Version.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

std::vector<std::string> Records(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(HexLine(0x00, static_cast<uint16_t>(16 * i), std::vector<uint8_t>(16, 7)));
  }
  return lines;
}

// Drops `paths` on the window as a file manager would; true when the window took them.
bool Drop(MainWindow& window, const QStringList& paths) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  mime.setUrls(urls);
  const QPoint at = window.Control(kIdLog)->geometry().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted();
}

QString FileBox(MainWindow& window) {
  return qobject_cast<QLineEdit*>(window.Control(kIdFileEdit))->text();
}

// A dropped file becomes the file as Browse makes it: shown, saved, judged at once;
// the recent files under the box offer it again.
TEST_F(GuiTest, ADroppedFileOrARecentOneBecomesTheFile) {
  ConnectSimulator(kI2cVariant);
  const QString first = QString::fromStdString(WriteHexFile("first.hex", Records(2)));
  const QString second = QString::fromStdString(WriteHexFile("second.hex", Records(40)));
  MainWindow& window = OpenWindow(kI2cVariant);

  EXPECT_FALSE(Drop(window, {first, second}));  // one file at a time
  EXPECT_TRUE(Drop(window, {first}));
  EXPECT_TRUE(Drop(window, {second}));
  EXPECT_EQ(FileBox(window), second);
  EXPECT_EQ(projectState.hexFilePath, second.toStdString());
  EXPECT_EQ(LogLines().last(),
            QStringLiteral("   Intel HEX: 640 bytes in 2 pages, 0x00000 to 0x0027F"));
  EXPECT_TRUE(SettingsFileExists());

  // A file dropped while a command runs is not taken: the download keeps its file.
  bool droppedDuring = true;
  SetMessagePump([&] {
    droppedDuring = droppedDuring && Drop(window, {first});
    window.PumpMessages();
  });
  QTest::mouseClick(window.Control(kIdStart), Qt::LeftButton);
  SetMessagePump({});
  EXPECT_FALSE(droppedDuring);
  EXPECT_EQ(FileBox(window), second);

  window.RecentFilesAction().trigger();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QStringList offered;
  for (QAction* item : menu->actions()) offered << item->text();
  EXPECT_EQ(offered, QStringList({second, first}));
  menu->actions().at(1)->trigger();
  menu->close();
  EXPECT_EQ(FileBox(window), first);
  EXPECT_EQ(LogLines().last(),
            QStringLiteral("   Intel HEX: 32 bytes in 1 page, 0x00000 to 0x0001F"));
}

TEST_F(GuiTest, TheLogCanBeCopiedAndSaved) {
  MainWindow& window = OpenWindow(kI2cVariant);
  for (const char* line : {"   one", "   two", "   three"}) window.AppendLog(line);
  QListWidget& log = window.Log();
  log.item(log.count() - 3)->setSelected(true);
  log.item(log.count() - 1)->setSelected(true);
  window.CopyAction().trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("   one\n   three\n"));
  window.CopyAllAction().trigger();
  const QString all = LogLines().join(QLatin1Char('\n')) + QLatin1Char('\n');
  EXPECT_EQ(QApplication::clipboard()->text(), all);

  const QString saved = directory_.filePath(QStringLiteral("log.txt"));
  QString suggested;
  window.Hooks().chooseSaveFile = [&](QWidget*, const QString&, const QString& path) {
    suggested = path;
    return std::optional<QString>(saved);
  };
  window.SaveLogAction().trigger();
  EXPECT_TRUE(suggested.endsWith(QStringLiteral("dormex-log.txt")));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), all);
}

// Two windows side by side can be told apart, and a window opens where and as large
// as it was last closed.
TEST_F(GuiTest, TheTitleNamesTheDongleAndThePlaceIsRemembered) {
  MainWindow& window = OpenWindow(kI2cVariant);
  window.NameDongle("90477968");
  window.MarkSimulator();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("DORMEX - 90477968 - Simulator"));
  // The "Simulator" pane has room around its text, as the panes beside it.
  QLabel* simulatorPane = nullptr;
  for (QLabel* label : window.StatusBar().findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Simulator")) simulatorPane = label;
  }
  ASSERT_NE(simulatorPane, nullptr);
  EXPECT_GT(simulatorPane->contentsMargins().left(), 0);
  EXPECT_EQ(simulatorPane->frameStyle(), window.StatusBar().Pane(0)->frameStyle());

  const QRect place(60, 50, window.width() + 90, window.height() + 70);
  window.setGeometry(place);
  QApplication::processEvents();
  window.close();
  MainWindow& next = OpenWindow(kI2cVariant);
  EXPECT_EQ(next.geometry().size(), place.size());
  EXPECT_EQ(next.windowTitle(), QStringLiteral("DORMEX"));
}

// Below the version line of the program, the build's own, as --version says it.
TEST_F(GuiTest, TheAboutBoxNamesThisBuild) {
  MainWindow& window = OpenWindow(kLinVariant);
  QString buildLine;
  WhenModalOpens([&](QDialog& dialog) {
    auto* about = dynamic_cast<AboutWindow*>(&dialog);
    ASSERT_NE(about, nullptr);
    buildLine = qobject_cast<QLabel*>(about->Control(kIdAboutBuildVersion))->text();
  });
  window.AboutAction().trigger();
  EXPECT_EQ(buildLine, QString::fromStdString(VersionText()));
  EXPECT_TRUE(buildLine.startsWith(QStringLiteral("tolvik ")));
}

}  // namespace
}  // namespace tolvik::gui_testing
