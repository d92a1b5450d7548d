// Browse: the injected file chooser stands in for the file-open dialog.
#include <QLineEdit>
#include <QTest>

#include "GuiFixture.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

QString FileBoxText(MainWindow& window) {
  return qobject_cast<QLineEdit*>(window.Control(kIdFileEdit))->text();
}

TEST_F(GuiTest, BrowseConfirmedShowsAndSavesThePathAndTheConnectHints) {
  MainWindow& window = OpenWindow(kI2cVariant);
  // A folder name outside ASCII: the path must reach the file system unchanged.
  const QString chosen = directory_.filePath(QString::fromUtf8("Entwürfe/firmware.hex"));
  chooserAnswers_.push_back(chosen);

  QTest::mouseClick(window.Control(kIdBrowse), Qt::LeftButton);

  ASSERT_EQ(chooserRequests_.size(), 1u);
  EXPECT_EQ(chooserRequests_[0].title, "Select File");
  EXPECT_EQ(chooserRequests_[0].filter,
            "Firmware|*.hex;*.elf;*.axf;*.srec;*.s19;*.s28;*.s37;*.mot|All files|*.*||");
  EXPECT_EQ(FileBoxText(window), chosen);
  EXPECT_EQ(projectState.hexFilePath, chosen.toUtf8().toStdString());
  // The hints, then the check's verdict on a file that is not there.
  EXPECT_EQ(LogLines(), QStringList({QStringLiteral("   Please connect test board to USB"),
                                     QStringLiteral("   Press Download and pulse Reset on "
                                                    "Hardware before click Start"),
                                     QStringLiteral("   HEX-File refused: nothing erased or "
                                                    "programmed."),
                                     QStringLiteral("   Reason: File Open Error (No such file or "
                                                    "directory)")}));
  // The choice is in the settings file the next start loads.
  ASSERT_TRUE(SettingsFileExists());
  projectState.hexFilePath.clear();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(projectState.hexFilePath, chosen.toUtf8().toStdString());
}

TEST_F(GuiTest, BrowseCancelledChangesNothing) {
  MainWindow& window = OpenWindow(kI2cVariant);
  const QStringList before = LogLines();

  QTest::mouseClick(window.Control(kIdBrowse), Qt::LeftButton);

  EXPECT_EQ(chooserRequests_.size(), 1u);
  EXPECT_EQ(LogLines(), before);
  EXPECT_FALSE(SettingsFileExists());
  EXPECT_TRUE(projectState.hexFilePath.empty());
  EXPECT_EQ(FileBoxText(window), QString());
}

// The box shows the file Flash loads and nothing else: it takes no typing.
TEST_F(GuiTest, TheFileBoxTakesNoTyping) {
  WriteSettings(1, "/fw/in-use.hex");
  MainWindow& window = OpenWindow(kI2cVariant);
  auto* box = qobject_cast<QLineEdit*>(window.Control(kIdFileEdit));
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("/dev/zero"));
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_EQ(box->text(), QStringLiteral("/fw/in-use.hex"));
  EXPECT_EQ(projectState.hexFilePath, "/fw/in-use.hex");
}

}  // namespace
}  // namespace tolvik::gui_testing
