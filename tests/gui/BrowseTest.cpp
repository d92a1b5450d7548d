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
  EXPECT_EQ(LogLines(), QStringList({QStringLiteral("   Please connect test board to USB"),
                                     QStringLiteral("   Press Download and pulse Reset on "
                                                    "Hardware before click Start")}));
  // The choice is in the settings file the next start loads.
  ASSERT_TRUE(SettingsFileExists());
  projectState.hexFilePath.clear();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(projectState.hexFilePath, chosen.toUtf8().toStdString());
}

TEST_F(GuiTest, BrowseCancelledChangesNothing) {
  MainWindow& window = OpenWindow(kI2cVariant);
  const QStringList before = LogLines();
  qobject_cast<QLineEdit*>(window.Control(kIdFileEdit))->setText(QStringLiteral("typed"));

  QTest::mouseClick(window.Control(kIdBrowse), Qt::LeftButton);

  EXPECT_EQ(chooserRequests_.size(), 1u);
  EXPECT_EQ(LogLines(), before);
  EXPECT_FALSE(SettingsFileExists());
  EXPECT_TRUE(projectState.hexFilePath.empty());
  // Typing into the box has no effect: the refresh shows the path again.
  EXPECT_EQ(FileBoxText(window), QString());
}

}  // namespace
}  // namespace tolvik::gui_testing
