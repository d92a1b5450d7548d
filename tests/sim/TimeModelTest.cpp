#include <gtest/gtest.h>

#include <chrono>

#include "SimHarness.h"
#include "sim/Simulator.h"

namespace tolvik {
namespace {

using simtest::I2cPacket;
using simtest::LinCommand;
using simtest::LinData;
using simtest::SimHarness;
using Bytes = std::vector<uint8_t>;

// The modelled times below, worked out by hand: a request reaches the dongle on the
// next 1 ms USB frame, goes over the bus, the target erases or programs, and the
// answer reaches the PC after the latency timer, on a frame boundary.

TEST(SimTimeModel, I2cExchangesTakeUsbLatencyBusAndFlashTime) {
  SimHarness sim;
  // Initialisation byte at 0: at the dongle at 1 ms, back after the 2 ms timer.
  EXPECT_EQ(sim.Transact({0x02}), Bytes{0x06});
  EXPECT_EQ(sim.clock.NowMs(), 3u);
  // Page erase at 3 ms: at 4, 11 bytes at 90 us = 0.99 ms, 20 ms erase, 0.18 ms to read
  // the answer, 2 ms timer: 27.17 ms, seen at 28.
  EXPECT_EQ(sim.Transact(I2cPacket('E', 0x200, {1})), Bytes{0x06});
  EXPECT_EQ(sim.clock.NowMs(), 28u);
  EXPECT_DOUBLE_EQ(sim.device.ModeledSeconds(), 0.028);
  EXPECT_NEAR(sim.device.BusOnlySeconds(), 0.00117, 1e-9);
}

TEST(SimTimeModel, LatencyTimerHoldsShortAnswersUntilItIsSet) {
  VirtualClock clock;
  SimConfig config;
  config.clock = &clock;
  SimulatedDongle device(config);
  ASSERT_EQ(device.OpenBySerial("90477967"), kFtOk);
  uint32_t written = 0, queued = 0;
  const uint8_t init = 0x02;
  device.Write(&init, 1, &written);
  // Waits are cut short when the answer arrives, and never pass it.
  device.WaitForData(5);
  EXPECT_EQ(clock.NowMs(), 5u);
  device.WaitForData(100);
  EXPECT_EQ(clock.NowMs(), 17u) << "1 ms to the dongle, 16 ms power-up latency timer";
  device.GetQueueStatus(&queued);
  EXPECT_EQ(queued, 1u);
  device.WaitForData(100);
  EXPECT_EQ(clock.NowMs(), 17u) << "no wait while bytes are queued";
}

TEST(SimTimeModel, LinWriteWaitsForProgrammingBeforeTheStatusFrame) {
  SimConfig config;
  config.variant = SimVariant::kLin;
  SimHarness sim(config);
  // Command frame: 124 bit times at 19,200 baud = 6.458 ms; 1 + 6.458 + 2 -> 10 ms.
  ASSERT_EQ(sim.Transact(LinCommand('W', 0x80000, 240)), Bytes{0x06});
  EXPECT_EQ(sim.clock.NowMs(), 10u);
  // 30 data frames: 193.75 ms on the bus from 11 ms, acknowledged at 206.75 -> 207.
  ASSERT_EQ(sim.Transact(LinData(Bytes(240, 0x00))), Bytes{0x06});
  EXPECT_EQ(sim.clock.NowMs(), 207u);
  // The status header waits until the 6 ms of programming end at 210.75 ms; header
  // and response take 6.458 ms more, then the two transfers at 2 and 4 ms.
  ASSERT_EQ(sim.Transact({0x06, 0x73}, 9).size(), 9u);
  EXPECT_EQ(sim.clock.NowMs(), 222u);
  EXPECT_NEAR(sim.device.BusOnlySeconds(), 3968.0 / 19200.0, 1e-7);
}

TEST(SimTimeModel, RealtimeModeAnswersOnTheRealClock) {
  RealClock clock;
  SimConfig config;
  config.realtime = true;
  config.clock = &clock;
  SimulatedDongle device(config);
  ASSERT_EQ(device.OpenBySerial("90477967"), kFtOk);
  ASSERT_EQ(device.SetLatencyTimer(2), kFtOk);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(device.Write(Bytes{0x02}.data(), 1, nullptr), kFtOk);
  uint32_t queued = 0;
  for (int i = 0; i < 100 && queued == 0; ++i) {
    device.WaitForData(50);
    device.GetQueueStatus(&queued);
  }
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(queued, 1u);
  EXPECT_GE(took, std::chrono::milliseconds(2));
  EXPECT_LT(took, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace tolvik

namespace tolvik {
namespace {

// A purge empties the USB chip as well as the driver: an answer the dongle has sent
// is gone even before the PC could see it; one the dongle has yet to send survives.
TEST(SimTimeModel, PurgeDropsWhatReachedTheUsbChipButNotAnswersStillToCome) {
  SimConfig config;
  config.variant = SimVariant::kLin;
  SimHarness sim(config);
  uint32_t count = 0;
  const Bytes header = {0x06, 0x73};
  // Status frame: at the chip at 7.46 ms, 3 bytes visible at 10 ms, 6 more at 12 ms.
  sim.device.Write(header.data(), 2, &count);
  sim.clock.AdvanceMs(10);
  ASSERT_EQ(sim.device.GetQueueStatus(&count), kFtOk);
  ASSERT_EQ(count, 3u);
  sim.device.Purge(kFtPurgeRx);
  EXPECT_TRUE(sim.Collect(1, 100).empty()) << "the second transfer went with the purge";

  // 240 bytes of I2C data: on the bus and programmed until about 29.7 ms after the
  // write. A purge at 10 ms leaves the answer to come.
  SimHarness i2c;
  Bytes packet = simtest::I2cPacket('W', 0x0, Bytes(240, 0x00));
  i2c.device.Write(packet.data(), static_cast<uint32_t>(packet.size()), &count);
  i2c.clock.AdvanceMs(10);
  i2c.device.Purge(kFtPurgeRx);
  EXPECT_EQ(i2c.Collect(1), Bytes{0x06});
  EXPECT_EQ(i2c.clock.NowMs(), 32u);
}

}  // namespace
}  // namespace tolvik
