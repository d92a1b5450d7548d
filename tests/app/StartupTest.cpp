#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/AppFixture.h"
#include "state/WindowOps.h"

namespace tolvik::testing {
namespace {

constexpr const char* kNoConfiguration = "   No configuration, please click Configure";
constexpr const char* kNoHexFile = "   No HEX-File, please click Browse.. to select file";

struct HintCase {
  const char* name;
  bool settingsFile;
  uint32_t configured;
  const char* hexFile;
  std::vector<std::string> hints;
};

class StartupHints : public AppTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(StartupHints, LogShowsWhatIsMissing) {
  const HintCase& c = GetParam();
  if (c.settingsFile) SaveSettingsFile(c.configured, c.hexFile);
  StartUp(kI2cVariant);
  EXPECT_EQ(view.log, c.hints);
  EXPECT_EQ(view.texts[kIdFileEdit], c.hexFile);
  EXPECT_EQ(projectState.hexFilePath, c.hexFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupHints,
    ::testing::Values(
        HintCase{"NoSettingsFile", false, 0, "", {kNoConfiguration, kNoHexFile}},
        HintCase{"ConfiguredWithoutFile", true, 1, "", {kNoHexFile}},
        // The file is not looked at: a path that no longer exists still gives the hints.
        HintCase{"ConfiguredWithFile",
                 true,
                 1,
                 "/gone/firmware.hex",
                 {kHintConnect, kHintPressDownload}},
        HintCase{
            "FileButNeverConfigured", true, 0, "/x/firmware.hex", {kNoConfiguration, kNoHexFile}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, FirstStartOfTheI2cProgram) {
  StartUp(kI2cVariant);
  EXPECT_EQ(view.windowTitle, "DORMEX");
  EXPECT_EQ(view.texts[kIdRun], "Run");
  EXPECT_FALSE(view.IsEnabled(kIdCrcText));
  const std::map<int, std::string> panes{
      {0, "  no MassErase"}, {1, " Program "},    {2, " Verify "},  {3, " Communication: none"},
      {4, " Mode: offline"}, {5, " Speed: none"}, {6, " CPU: 550x"}};
  EXPECT_EQ(view.panes, panes);
  // Without a settings file the first Flash erases page by page, programs and verifies.
  EXPECT_EQ(projectState.massEraseEnabled, 0u);
  EXPECT_EQ(projectState.programEnabled, 1u);
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_FALSE(view.IsEnabled(kIdFlash));
  EXPECT_FALSE(view.IsEnabled(kIdRun));
  EXPECT_TRUE(view.IsEnabled(kIdConfigure));
  EXPECT_TRUE(view.IsEnabled(kIdStart));
  // Without a portable install beside it, the program keeps the user's own settings
  // in its own folder, whatever the current directory is.
  EXPECT_EQ(std::filesystem::path(projectState.settingsPath).lexically_normal(),
            std::filesystem::path(dir / "config/tolvik/dormex/tolvik.ini").lexically_normal());
  EXPECT_EQ(projectState.exeDirectory, dir.AsProgramDirectory());
}

TEST_F(AppTest, LoadedPortIsShownButUsbIsUsed) {
  SaveSettingsFile(1, "/f.hex", /*commPort=*/0);
  StartUp(kI2cVariant);
  EXPECT_EQ(view.panes[3], " Communication: none");
  EXPECT_EQ(view.panes[5], " Speed: none");
  EXPECT_EQ(projectState.commPort, 1);
  // The flash options come from the file in the I2C program, even when it turned
  // Program and Verify off.
  EXPECT_EQ(view.panes[0], " MassErase ");
  EXPECT_EQ(view.panes[1], " no Program");
  EXPECT_EQ(view.panes[2], " no Verify ");
  EXPECT_EQ(projectState.massEraseEnabled, 1u);
  EXPECT_EQ(projectState.programEnabled, 0u);
  EXPECT_EQ(projectState.verifyEnabled, 0u);
}

TEST_F(AppTest, DamagedSettingsFileStartsWithTheFirstRunFlashOptions) {
  SaveSettingsFile(1, "/f.hex");
  // Cut short: the file cannot be read as a whole, so none of it is taken over.
  std::filesystem::resize_file(dir / "tolvik.ini", 10);
  StartUp(kI2cVariant);
  EXPECT_EQ(projectState.massEraseEnabled, 0u);
  EXPECT_EQ(projectState.programEnabled, 1u);
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_EQ(projectState.hexFilePath, "");
}

TEST_F(AppTest, LinProgramForcesItsFlashOptionsAndShowsTheChecksumSource) {
  SaveSettingsFile(1, "/f.hex", 1, /*checksumSource=*/1);
  StartUp(kLinVariant);
  EXPECT_EQ(view.windowTitle, "VELKAN");
  EXPECT_EQ(view.texts[kIdRun], "Reset");
  EXPECT_TRUE(view.IsEnabled(kIdCrcText));
  EXPECT_EQ(view.texts[kIdCrcText], "CRC for Code Development");
  EXPECT_EQ(projectState.massEraseEnabled, 0u);
  EXPECT_EQ(projectState.programEnabled, 1u);
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_EQ(view.panes[0], " ");
  EXPECT_EQ(view.panes[6], " CPU: 551x");
  // The panes were filled before the options were forced.
  EXPECT_EQ(view.panes[1], " no Program");
}

TEST_F(AppTest, LinChecksumSourceOutsideItsRangeLeavesTheCrcBoxEmpty) {
  SaveSettingsFile(1, "/f.hex", 1, /*checksumSource=*/7);
  StartUp(kLinVariant);
  EXPECT_EQ(view.texts[kIdCrcText], "");
}

}  // namespace
}  // namespace tolvik::testing
