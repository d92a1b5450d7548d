// What the window shows right after start-up, by settings file and variant.
#include <QAbstractButton>
#include <QLineEdit>

#include "GuiFixture.h"
#include "state/ProjectState.h"

namespace tolvik::gui_testing {
namespace {

const QString kNoConfiguration = QStringLiteral("   No configuration, please click Configure");
const QString kConnect = QStringLiteral("   Please connect test board to USB");
const QString kPressDownload =
    QStringLiteral("   Press Download and pulse Reset on Hardware before click Start");

// One start-up case: when settingsFile is false no settings file is written, so configured is not
// used, yet hexFilePath is still compared with the file box, which then must show the empty text.
struct HintCase {
  const char* name;
  bool settingsFile;
  uint32_t configured;
  const char* hexFilePath;
  // The whole log right after start-up, line by line and in order, not just lines it must contain.
  QStringList hints;
};

class StartupHints : public GuiTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(StartupHints, LogShowsTheHintsForTheLoadedSettings) {
  const HintCase& c = GetParam();
  if (c.settingsFile) WriteSettings(c.configured, c.hexFilePath);
  MainWindow& window = OpenWindow(kI2cVariant);
  // An exact match, so an extra or reordered line at start-up fails the case.
  EXPECT_EQ(LogLines(), c.hints);
  // The file box shows the loaded path, even one that no longer exists.
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control(kIdFileEdit))->text(),
            QString::fromUtf8(c.hexFilePath));
}

// The third case names a file that does not exist and still gets the connect hints, so start-up
// does not check that the file is there.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartupHints,
    ::testing::Values(
        HintCase{"NoSettingsFile", false, 0, "", {kNoConfiguration, kNoHexFile}},
        HintCase{"ConfiguredWithoutHexFile", true, 1, "", {kNoHexFile}},
        HintCase{
            "ConfiguredWithHexFile", true, 1, "/nowhere/gone.hex", {kConnect, kPressDownload}}),
    [](const auto& info) { return std::string(info.param.name); });

// How one variant's window looks when opened without a settings file: caption, Run button text,
// CRC box state and the two status panes that differ by variant.
struct VariantLook {
  const char* name;
  uint8_t variant;
  QString title;
  QString runCaption;
  bool crcBoxEnabled;
  // The Velkan case expects a single space here where Dormex shows "  no MassErase".
  QString massErasePane;
  QString cpuPane;
};

class FirstStart : public GuiTest, public ::testing::WithParamInterface<VariantLook> {};

TEST_P(FirstStart, WindowShowsTheVariantInItsIdleState) {
  const VariantLook& v = GetParam();
  MainWindow& window = OpenWindow(v.variant);

  EXPECT_EQ(window.windowTitle(), v.title);
  EXPECT_EQ(qobject_cast<QAbstractButton*>(window.Control(kIdRun))->text(), v.runCaption);
  EXPECT_EQ(IsEnabled(kIdCrcText), v.crcBoxEnabled);
  EXPECT_FALSE(IsEnabled(kIdFlash));
  EXPECT_FALSE(IsEnabled(kIdRun));
  EXPECT_TRUE(IsEnabled(kIdConfigure));
  EXPECT_TRUE(IsEnabled(kIdStart));
  EXPECT_TRUE(IsEnabled(kIdBrowse));
  // Each of these controls must be both hidden and disabled right after start, in both variants.
  for (int id : {kIdTest, kIdSecWrite, kIdReadStatus, kIdDownloadCmd, kIdStartLin, kIdDoLinFlash,
                 kIdNotKrmx5510}) {
    EXPECT_FALSE(window.Control(id)->isVisible()) << id;
    EXPECT_FALSE(window.Control(id)->isEnabled()) << id;
  }

  // Without a settings file the first Flash programs and verifies (no mass erase),
  // and the port is the loaded "none".
  const QStringList panes = {v.massErasePane,
                             QStringLiteral(" Program "),
                             QStringLiteral(" Verify "),
                             QStringLiteral(" Communication: none"),
                             QStringLiteral(" Mode: offline"),
                             QStringLiteral(" Speed: none"),
                             v.cpuPane};
  // The panes list holds seven texts in pane order, so kStatusPaneCount must not exceed seven or
  // the loop reads past it.
  for (int pane = 0; pane < kStatusPaneCount; ++pane) {
    EXPECT_EQ(PaneText(pane), panes[pane]) << pane;
  }
}

// The lambda turns each case's name into its test name, so names must stay unique and use only
// letters and digits, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Variants, FirstStart,
                         ::testing::Values(VariantLook{"Dormex", kI2cVariant, "DORMEX", "Run",
                                                       false, "  no MassErase", " CPU: 550x"},
                                           VariantLook{"Velkan", kLinVariant, "VELKAN", "Reset",
                                                       true, " ", " CPU: 551x"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::gui_testing
