/*
 * Tests of the dialog's Start, Flash and Run commands against a simulated dongle plugged in
 * through the AppTest fixture. Each test plugs in a SimConfig, starts the dialog for one variant,
 * calls a command handler and checks its result (1 for success, 0 for failure). It then checks the
 * lines added to the log, the status panes, the project state and the five button states passed to
 * ButtonsAre. The refused-Run test first measures how many requests a Start takes, so it can make
 * the target refuse the very next one.
 */
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "e2e/HexImage.h"
#include "state/WindowOps.h"

namespace tolvik::testing {
namespace {

using e2e::HexImage;

// 24 characters; the link turns the last two into blanks whatever they are.
constexpr const char* kIdentity = "I2C TARGET 5512 REV1.0  ";

// Both revision texts are 13 characters, shorter than the 30-character placeholder, so the Start
// test can see that the rest is padded with 17 blanks.
SimConfig I2cCommandsTarget() {
  SimConfig config;
  config.variant = SimVariant::kI2c;
  config.identityText = kIdentity;
  config.firmwareText = "FIRMWARE-TEXT";
  config.hardwareText = "HARDWARE-TEXT";
  return config;
}

TEST_F(AppTest, StartConnectsReadsTheRevisionsAndEnablesEverything) {
  PlugIn(I2cCommandsTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  EXPECT_EQ(dialog.OnStart(), 1);

  // kIdentity already ends in two blanks, so the blanking done by the link leaves it unchanged and
  // the log line can be compared with it as is.
  EXPECT_EQ(view.log.back(), std::string("Connected to ") + kIdentity);
  EXPECT_EQ(view.logTopIndex, static_cast<int>(view.log.size()) - 1);  // still few lines
  EXPECT_EQ(projectState.connected, 1u);
  EXPECT_EQ(projectState.dongleOk, 1u);
  EXPECT_EQ(view.panes[4], " Mode: online");
  EXPECT_EQ(view.panes[3], " Communication: USB");
  // Each text replaces all 30 characters of the placeholder.
  EXPECT_EQ(projectState.dongleFirmwareText, "FIRMWARE-TEXT" + std::string(17, ' '));
  EXPECT_EQ(projectState.dongleHardwareText, "HARDWARE-TEXT" + std::string(17, ' '));
  EXPECT_TRUE(ButtonsAre(view, true, true, true, true, true));
  EXPECT_TRUE(view.boxes.empty());  // an I2C target has no model letter: no "5510" box
}

TEST_F(AppTest, FailedStartLeavesNothingToFlashOrRun) {
  SimConfig config = I2cCommandsTarget();
  // A LIN dongle under the I2C program makes dongle detection fail, so Start returns 0 and the log
  // names that step.
  config.dongleKind = SimDongleKind::kLin;
  PlugIn(config);
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  EXPECT_EQ(dialog.OnStart(), 0);

  EXPECT_EQ(view.log.back(), "   Error in Communication: Detect LIN-Dongle");
  EXPECT_EQ(projectState.connected, 0u);
  EXPECT_TRUE(ButtonsAre(view, false, false, true, true, true));
}

// For a 5510, Start must set largeFlash to 0 and show a "5510" box; for a 5512 it sets 1 and shows
// no box.
struct LinCpuCase {
  SimCpu cpu;
  uint8_t largeFlash;
  std::vector<std::string> boxes;
};

class LinStart : public AppTest, public ::testing::WithParamInterface<LinCpuCase> {};

TEST_P(LinStart, ModelLetterSetsTheFlashSize) {
  SimConfig config;
  config.variant = SimVariant::kLin;
  config.cpu = GetParam().cpu;
  PlugIn(config);
  DownloaderDialog& dialog = StartUp(kLinVariant);
  projectState.largeFlash = 7;  // neither value, so the test sees it being set
  EXPECT_EQ(dialog.OnStart(), 1);
  EXPECT_EQ(projectState.largeFlash, GetParam().largeFlash);
  EXPECT_EQ(view.boxes, GetParam().boxes);
  EXPECT_EQ(view.panes[6], GetParam().cpu == SimCpu::k5510 ? " CPU: 5510" : " CPU: 5512");
}

INSTANTIATE_TEST_SUITE_P(Cpus, LinStart,
                         ::testing::Values(LinCpuCase{SimCpu::k5510, 0, {"5510"}},
                                           LinCpuCase{SimCpu::k5512, 1, {}}),
                         [](const auto& info) {
                           return std::string(info.param.cpu == SimCpu::k5510 ? "Cpu5510"
                                                                              : "Cpu5512");
                         });

TEST_F(AppTest, AutoClearEmptiesTheLogEvenWhenThereIsNoPort) {
  PlugIn(I2cCommandsTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  projectState.autoClear = 1;
  // Port 0 makes Start fail with the "No Communication Port" box. The empty log and clearCount of
  // 1 show that the auto-clear happened before that check.
  projectState.commPort = 0;
  EXPECT_EQ(dialog.OnStart(), 0);

  EXPECT_TRUE(view.log.empty());
  EXPECT_EQ(view.clearCount, 1);
  EXPECT_EQ(view.boxes, std::vector<std::string>{"No Communication Port"});
  EXPECT_TRUE(ButtonsAre(view, true, true, true, true, true));
}

TEST_F(AppTest, FlashDownloadsTheFileOfTheVariant) {
  SimulatedDongle& sim = PlugIn(I2cCommandsTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  HexImage image;
  // Two regions with a gap between them: 700 bytes from 0 and 40 bytes at 0x0C00 (3072). Comparing
  // the whole simulated flash also checks the gap.
  image.Fill(0x0000, 700, 1).Fill(0x0C00, 40, 9);
  image.WriteTo(dir / "fw.hex");
  projectState.hexFilePath = dir / "fw.hex";
  projectState.programEnabled = 1;
  projectState.verifyEnabled = 1;
  ASSERT_EQ(dialog.OnStart(), 1);

  EXPECT_EQ(dialog.OnFlash(), 1);
  EXPECT_EQ(sim.Flash(), image.ExpectedFlash(0, sim.Flash().size()));
  EXPECT_TRUE(ButtonsAre(view, true, true, true, true, true));
}

TEST_F(AppTest, FlashWithoutStartFailsThroughTheSequenceAndEnablesEverything) {
  PlugIn(I2cCommandsTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  HexImage().Fill(0, 32, 3).WriteTo(dir / "fw.hex");
  projectState.hexFilePath = dir / "fw.hex";
  // Start was never pressed, so the Flash sequence itself must fail.
  projectState.programEnabled = 1;

  EXPECT_EQ(dialog.OnFlash(), 0);
  EXPECT_EQ(view.log.back(), kHintPressDownload);  // the sequence's own failure report
  EXPECT_TRUE(ButtonsAre(view, true, true, true, true, true));
}

TEST_F(AppTest, SuccessfulRunAsksForANewStart) {
  SimulatedDongle& sim = PlugIn(I2cCommandsTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  ASSERT_EQ(dialog.OnStart(), 1);
  const size_t before = view.log.size();

  EXPECT_EQ(dialog.OnRun(), 1);
  EXPECT_EQ(sim.RunCount(), 1u);
  // Only the lines that Run added after Start's own lines are compared.
  const std::vector<std::string> lines(view.log.begin() + before, view.log.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"ARM running ...", " ", "   For new Download",
                                             kHintPressDownload}));
  // The top line of the view is the first of the four Run lines ("ARM running ..."), so the whole
  // report stays visible.
  EXPECT_EQ(view.logTopIndex, static_cast<int>(view.log.size()) - 1 - 3);
  // After a run, the first two buttons are disabled again, just as after a failed Start, so a new
  // Start is needed.
  EXPECT_TRUE(ButtonsAre(view, false, false, true, true, true));
}

TEST_F(AppTest, RefusedRunReportsTheCommandSequence) {
  // How many requests a Start takes, so the target can refuse the one after them.
  uint32_t startRequests = 0;
  {
    SimulatedDongle& probe = PlugIn(I2cCommandsTarget());
    ASSERT_EQ(StartUp(kI2cVariant).OnStart(), 1);
    startRequests = probe.RequestCount();
  }
  // The state and the view are reset so that the second dialog starts as if nothing had run
  // before.
  ResetProjectState(projectState);
  view = RecordingView();
  SimConfig config = I2cCommandsTarget();
  // The fault hits the request just after Start's; for example, if Start took 6 requests, the 7th
  // is refused. That is the first request sent by Run.
  config.faults = {{SimFaultKind::kNak, startRequests + 1}};
  SimulatedDongle& sim = PlugIn(config);
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  ASSERT_EQ(dialog.OnStart(), 1);
  const size_t before = view.log.size();

  EXPECT_EQ(dialog.OnRun(), 0);
  // The refused request means the target never started running.
  EXPECT_EQ(sim.RunCount(), 0u);
  const std::vector<std::string> lines(view.log.begin() + before, view.log.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"   Error in Command Sequence !", kHintConnect,
                                             kHintPressDownload}));
  // The view is scrolled the same way as after a successful run, with the error line at the top.
  EXPECT_EQ(view.logTopIndex, static_cast<int>(view.log.size()) - 1 - 3);
  EXPECT_TRUE(ButtonsAre(view, true, true, true, true, true));
}

}  // namespace
}  // namespace tolvik::testing
