#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppFixture.h"
#include "e2e/HexImage.h"
#include "settings/SettingsFile.h"
#include "state/WindowOps.h"
#include "support/RefusalReason.h"

namespace tolvik::testing {
namespace {

using e2e::ReadBytes;

TEST_F(AppTest, BrowseTakesTheChosenFileAndSavesIt) {
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  view.chosenFiles.push_back("/data/fw/new.hex");
  dialog.OnBrowse();

  ASSERT_EQ(view.chooserRequests.size(), 1u);
  EXPECT_EQ(view.chooserRequests[0].title, "Select File");
  EXPECT_EQ(view.chooserRequests[0].filter,
            "Firmware|*.hex;*.elf;*.axf;*.srec;*.s19;*.s28;*.s37;*.mot|All files|*.*||");
  // The hints, then what the check made of the file (here: it is not there), and why.
  ASSERT_EQ(view.log.size(), 4u);
  EXPECT_EQ(view.log[0], kHintConnect);
  EXPECT_EQ(view.log[1], kHintPressDownload);
  EXPECT_EQ(view.log[3], RefusalReason("File Open Error", kMissingFolderCause));
  EXPECT_EQ(view.texts[kIdFileEdit], "/data/fw/new.hex");
  EXPECT_EQ(projectState.hexFilePath, "/data/fw/new.hex");

  // The choice is in the settings file: the next start of the program finds it.
  projectState.hexFilePath.clear();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(projectState.hexFilePath, "/data/fw/new.hex");
}

TEST_F(AppTest, CancelledBrowseChangesNothing) {
  SaveSettingsFile(1, "/old.hex");
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  const auto logBefore = view.log;
  const auto settingsBefore = ReadBytes(dir / "tolvik.ini");
  view.texts[kIdFileEdit] = "typed into the box";

  dialog.OnBrowse();

  EXPECT_EQ(view.log, logBefore);
  EXPECT_EQ(view.clearCount, 0);
  EXPECT_EQ(projectState.hexFilePath, "/old.hex");
  EXPECT_EQ(ReadBytes(dir / "tolvik.ini"), settingsBefore);
  // Whatever was typed is replaced by the file in use.
  EXPECT_EQ(view.texts[kIdFileEdit], "/old.hex");
}

// dormex and velkan side by side: a HEX file chosen for one bus never opens in the
// program of the other.
TEST_F(AppTest, EachProgramKeepsItsOwnChoiceOfFile) {
  view.chosenFiles.push_back("/fw/i2c.hex");
  StartUp(kI2cVariant).OnBrowse();
  ResetProjectState(projectState);
  DownloaderDialog& velkan = StartUp(kLinVariant);
  EXPECT_EQ(projectState.hexFilePath, "");
  view.chosenFiles.push_back("/fw/lin.hex");
  velkan.OnBrowse();

  ResetProjectState(projectState);
  StartUp(kI2cVariant);
  EXPECT_EQ(projectState.hexFilePath, "/fw/i2c.hex");
  ResetProjectState(projectState);
  StartUp(kLinVariant);
  EXPECT_EQ(projectState.hexFilePath, "/fw/lin.hex");
  EXPECT_TRUE(std::filesystem::exists(dir / "config/tolvik/dormex/tolvik.ini"));
  EXPECT_TRUE(std::filesystem::exists(dir / "config/tolvik/velkan/tolvik.ini"));
}

}  // namespace
}  // namespace tolvik::testing
