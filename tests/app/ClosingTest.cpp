#include <gtest/gtest.h>

#include "app/AppFixture.h"

namespace tolvik::testing {
namespace {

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
  // The command ran to its end on an open dongle, and only then was the window closed.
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
