#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppFixture.h"
#include "e2e/HexImage.h"
#include "platform/StopRequest.h"

namespace tolvik::testing {
namespace {

const std::string kClosePutOff =
    "   Close requested: the window closes when the running command has ended";
const std::string kCloseDropped =
    "   The command failed, so the window stays open: close it again once you have read why";

SimConfig I2cTarget() {
  SimConfig config;
  config.variant = SimVariant::kI2c;
  return config;
}

TEST_F(AppTest, CloseDuringAnExchangeWaitsUntilTheCommandHasEnded) {
  PlugIn(I2cTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  int closedWindows = 0;
  dialog.SetCloseHandler([&] { ++closedWindows; });

  // The user closes the window while Start waits for the dongle's first answer.
  bool asked = false;
  bool mayCloseNow = true;
  bool busyThen = false;
  int dongleClosesThen = -1;
  SetMessagePump([&] {
    if (asked) return;
    asked = true;
    mayCloseNow = dialog.RequestClose();
    busyThen = dialog.Busy();
    dongleClosesThen = counting_->closeCount;
  });

  EXPECT_EQ(dialog.OnStart(), 1);

  ASSERT_TRUE(asked);
  EXPECT_FALSE(mayCloseNow);
  EXPECT_TRUE(busyThen);
  EXPECT_EQ(dongleClosesThen, 0);
  // The put-off close was shown at once, the command ran to its end on an open
  // dongle, and only then was the window closed.
  ASSERT_GE(view.log.size(), 2u);
  EXPECT_EQ(view.log[view.log.size() - 2], kClosePutOff);
  EXPECT_EQ(view.log.back().rfind("Connected to ", 0), 0u);
  EXPECT_EQ(projectState.dongleFirmwareText.size(), 30u);
  EXPECT_EQ(counting_->closeCount, 1);
  EXPECT_EQ(closedWindows, 1);
  EXPECT_FALSE(dialog.Busy());
  EXPECT_FALSE(dialog.CloseRequested());

  // The window's own close that follows finds the dongle closed already.
  EXPECT_TRUE(dialog.RequestClose());
  EXPECT_EQ(counting_->closeCount, 1);
}

// A close asked for while Start waits for a dongle that never answers: the failure
// stays readable, and the window closes only when asked again.
TEST_F(AppTest, CloseDuringACommandThatFailsKeepsTheWindowOpen) {
  SimConfig config = I2cTarget();
  config.faults = {{SimFaultKind::kSilence, 1}};
  PlugIn(config);
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  int closedWindows = 0;
  dialog.SetCloseHandler([&] { ++closedWindows; });
  int asks = 0;
  SetMessagePump([&] {
    if (asks < 1 && !dialog.RequestClose()) ++asks;
  });

  EXPECT_EQ(dialog.OnStart(), 0);

  EXPECT_EQ(asks, 1);
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), kClosePutOff), 1);
  const auto errorLine = std::find_if(view.log.begin(), view.log.end(), [](const auto& line) {
    return line.rfind("   Error in Communication: ", 0) == 0;
  });
  ASSERT_NE(errorLine, view.log.end());
  EXPECT_EQ(view.log.back(), kCloseDropped);
  EXPECT_EQ(view.logTopIndex, static_cast<int>(view.log.size()) - 1 - 3);
  EXPECT_EQ(closedWindows, 0);
  EXPECT_EQ(counting_->closeCount, 0);
  EXPECT_FALSE(dialog.CloseRequested());
  EXPECT_FALSE(dialog.Closed());

  SetMessagePump({});
  EXPECT_TRUE(dialog.RequestClose());
  EXPECT_TRUE(dialog.Closed());
}

const std::string kStopAsked =
    "   Stop requested: the command ends before its next request to the dongle";

// Escape during a Flash (the stop Ctrl-C asks of tolvik): no request goes out after
// it, the Flash fails, and the next command runs as if no stop had been asked.
// Asked for a second time, a close stops the command too and then closes the
// window, however the command ended.
TEST_F(AppTest, AStopEndsTheRunningCommandBeforeItsNextRequest) {
  for (const bool byClosingTwice : {false, true}) {
    SCOPED_TRACE(byClosingTwice ? "closed twice" : "Escape");
    SimulatedDongle& sim = PlugIn(I2cTarget());
    e2e::HexImage().Fill(0, 3000, 5).WriteTo(dir / "image.hex");
    SaveSettingsFile(1, dir / "image.hex");
    DownloaderDialog& dialog = StartUp(kI2cVariant);
    projectState.massEraseEnabled = 0;
    projectState.programEnabled = 1;
    projectState.verifyEnabled = 1;
    int closedWindows = 0;
    dialog.SetCloseHandler([&] { ++closedWindows; });
    ASSERT_EQ(dialog.OnStart(), 1);
    EXPECT_FALSE(dialog.OnStop());  // nothing runs

    int pumps = 0;
    SetMessagePump([&] {
      if (++pumps != 20) return;
      if (byClosingTwice) {
        EXPECT_FALSE(dialog.RequestClose());
        EXPECT_FALSE(dialog.StopPending());
        EXPECT_FALSE(dialog.RequestClose());
      } else {
        EXPECT_TRUE(dialog.OnStop());
      }
      EXPECT_TRUE(dialog.StopPending());
    });
    EXPECT_EQ(dialog.OnFlash(), 0);
    SetMessagePump({});

    EXPECT_TRUE(dialog.StoppedByUser());
    EXPECT_FALSE(StopRequested());
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), kStopAsked), 1);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "   Verify Complete."), 0);
    EXPECT_EQ(closedWindows, byClosingTwice ? 1 : 0);
    EXPECT_EQ(dialog.Closed(), byClosingTwice);
    if (!byClosingTwice) {
      // The stop belonged to that Flash alone.
      EXPECT_EQ(dialog.OnFlash(), 1);
      EXPECT_FALSE(dialog.StoppedByUser());
      EXPECT_EQ(sim.Flash()[2999], static_cast<uint8_t>(5 + 2999 * 7));
    }
    dialog.RequestClose();
    view = RecordingView();
  }
}

TEST_F(AppTest, CloseWhileIdleClosesTheDongleAtOnce) {
  PlugIn(I2cTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  int closedWindows = 0;
  dialog.SetCloseHandler([&] { ++closedWindows; });
  ASSERT_EQ(dialog.OnStart(), 1);

  EXPECT_TRUE(dialog.RequestClose());
  EXPECT_EQ(counting_->closeCount, 1);
  EXPECT_TRUE(dialog.Closed());
  // The window closes itself on a `true`; the handler is only for a deferred close.
  EXPECT_EQ(closedWindows, 0);
}

TEST_F(AppTest, CloseWithoutAnyStartTouchesNoDongle) {
  PlugIn(I2cTarget());
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  EXPECT_TRUE(dialog.RequestClose());
  EXPECT_EQ(counting_->closeCount, 0);
}

}  // namespace
}  // namespace tolvik::testing
