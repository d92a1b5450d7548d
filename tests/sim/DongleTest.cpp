/*
 * Tests the simulated dongle on its own: opening by serial and what calls return while it is
 * closed, the byte it answers to the initialisation request for each pairing of program bus and
 * plugged dongle kind, how long texts are split into transfers, refusal of malformed or other-bus
 * requests, and the virtual clock it installs while it lives. Most tests go through SimHarness,
 * whose Transact sends a request and collects an answer of the given length, and whose chunks
 * lists the sizes of the transfers that answer arrived in.
 */
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "sim/Simulator.h"

namespace tolvik {
namespace {

using simtest::SimHarness;
using Bytes = std::vector<uint8_t>;

// Before any open, calls give kFtInvalidHandle. Only serial "90477967" opens; opening it again
// while held gives kFtDeviceNotOpened, and a second Close gives kFtInvalidHandle.
TEST(SimDongle, OpensOnlyByItsSerialAndRefusesCallsWhileClosed) {
  VirtualClock clock;
  SimConfig config;
  config.clock = &clock;
  SimulatedDongle device(config);
  uint32_t queued = 0;
  EXPECT_EQ(device.Purge(kFtPurgeRx), kFtInvalidHandle);
  EXPECT_EQ(device.GetQueueStatus(&queued), kFtInvalidHandle);
  EXPECT_EQ(device.OpenBySerial("90477968"), kFtDeviceNotFound);
  EXPECT_EQ(device.OpenBySerial("90477967"), kFtOk);
  EXPECT_EQ(device.OpenBySerial("90477967"), kFtDeviceNotOpened) << "already held by a handle";
  EXPECT_EQ(device.Close(), kFtOk);
  EXPECT_EQ(device.Close(), kFtInvalidHandle);
}

// One row: the program's bus, the kind of dongle plugged in, and the single byte expected in
// answer to request 0x02.
struct DetectionCase {
  SimVariant variant;
  SimDongleKind kind;
  uint8_t answer;
};

class SimDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(SimDetection, AnswersTheInitialisationByteByDongleKind) {
  SimConfig config;
  config.variant = GetParam().variant;
  config.dongleKind = GetParam().kind;
  SimHarness sim(config);
  EXPECT_EQ(sim.Transact({0x02}), Bytes{GetParam().answer});
}

// The program's bus, then the kind of dongle plugged in: LinWithI2cDongle.
std::string DetectionName(const ::testing::TestParamInfo<DetectionCase>& info) {
  // Indexed by the kind's integer value, so these names must stay in the order of SimDongleKind's
  // values.
  static const char* const kKinds[] = {"OwnDongle", "I2cDongle", "LinDongle", "FaultyDongle",
                                       "GarbageDongle"};
  return std::string(info.param.variant == SimVariant::kLin ? "LinWith" : "I2cWith") +
         kKinds[static_cast<int>(info.param.kind)];
}

// The answer follows the dongle's own bus and not the program's: an I2C dongle answers 0x06 under
// either program, a LIN dongle 0x04. A faulty dongle answers 0x07 and a garbage one 0x5A.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SimDetection,
    ::testing::Values(DetectionCase{SimVariant::kI2c, SimDongleKind::kOwnVariant, 0x06},
                      DetectionCase{SimVariant::kLin, SimDongleKind::kOwnVariant, 0x04},
                      DetectionCase{SimVariant::kLin, SimDongleKind::kI2c, 0x06},
                      DetectionCase{SimVariant::kI2c, SimDongleKind::kLin, 0x04},
                      DetectionCase{SimVariant::kI2c, SimDongleKind::kFaulty, 0x07},
                      DetectionCase{SimVariant::kLin, SimDongleKind::kGarbage, 0x5A}),
    DetectionName);

// Request 0x03 0x01 returns "FW 7.1" padded with 24 spaces to 30 bytes, arriving as 12 bytes and
// then 18. Request 0x03 0x02 also returns 30 bytes, but different ones.
TEST(SimDongle, RevisionTextsArriveAsThirtyBytesInTwoTransfers) {
  SimConfig config;
  config.firmwareText = "FW 7.1";
  SimHarness sim(config);
  Bytes firmware = sim.Transact({0x03, 0x01}, 30);
  EXPECT_EQ(std::string(firmware.begin(), firmware.end()), "FW 7.1" + std::string(24, ' '));
  EXPECT_EQ(sim.chunks, (std::vector<uint32_t>{12, 18}));
  Bytes hardware = sim.Transact({0x03, 0x02}, 30);
  EXPECT_EQ(hardware.size(), 30u);
  EXPECT_NE(hardware, firmware);
}

// With chunking off, the same 30 bytes come in one transfer.
TEST(SimDongle, LongAnswersComeWholeWhenChunkingIsOff) {
  SimConfig config;
  config.chunkedReplies = false;
  SimHarness sim(config);
  EXPECT_EQ(sim.Transact({0x03, 0x01}, 30).size(), 30u);
  EXPECT_EQ(sim.chunks, (std::vector<uint32_t>{30}));
}

// A 24-character identityText comes back exactly, in two transfers. Without identityText, a k5512
// target's identity begins with "5512".
TEST(SimDongle, I2cTargetAnswersIdentifyWithItsConfiguredIdentity) {
  SimConfig config;
  config.identityText = "ABCDEFGHIJKLMNOPQRSTUVWX";
  SimHarness sim(config);
  Bytes identity = sim.Transact({0x08}, 24);
  EXPECT_EQ(std::string(identity.begin(), identity.end()), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(sim.chunks.size(), 2u);

  SimHarness cpu5512([] {
    SimConfig c;
    c.cpu = SimCpu::k5512;
    return c;
  }());
  Bytes text = cpu5512.Transact({0x08}, 24);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 4), "5512");
}

// The default harness is I2C and refuses 0x06 0x73 with 0x07. On LIN, identify (0x08) is refused,
// and so are a frame of the wrong length, an unknown revision number, an unknown command and the
// last request.
TEST(SimDongle, RefusesMalformedRequestsAndThoseOfTheOtherBus) {
  SimHarness i2c;
  EXPECT_EQ(i2c.Transact({0x06, 0x73}), Bytes{0x07});
  SimConfig config;
  config.variant = SimVariant::kLin;
  SimHarness lin(config);
  EXPECT_EQ(lin.Transact({0x08}), Bytes{0x07});
  EXPECT_EQ(lin.Transact({0x06, 0xB1, 0x45}), Bytes{0x07}) << "not a whole number of frames";
  EXPECT_EQ(lin.Transact({0x03, 0x07}), Bytes{0x07}) << "no such revision text";
  EXPECT_EQ(lin.Transact({0x44, 0x01}), Bytes{0x07}) << "no such dongle command";
  EXPECT_EQ(lin.Transact({0x07, 0x0E, 0x05, 0x52, 0x00, 0x08, 0x00, 0x00, 0xA1}), Bytes{0x07});
}

// A dongle built without a clock in its config installs its own VirtualClock as the active clock.
// SleepMs(5000) then advances TickMs by exactly 5000 and ModeledSeconds reads 5.0.
TEST(SimDongle, InstantModeBringsAVirtualClockAndGivesTheActiveOneBack) {
  Clock* before = &ActiveClock();
  {
    SimulatedDongle device;
    EXPECT_EQ(&ActiveClock(), &device.SimClock());
    EXPECT_NE(&ActiveClock(), before);
    // Five seconds pass at once: the PC's erase sweep costs no real time.
    uint32_t start = ActiveClock().TickMs();
    ActiveClock().SleepMs(5000);
    EXPECT_EQ(ActiveClock().TickMs() - start, 5000u);
    EXPECT_DOUBLE_EQ(device.ModeledSeconds(), 5.0);
  }
  // Destroying the dongle restores the clock that was active before it.
  EXPECT_EQ(&ActiveClock(), before);
}

}  // namespace
}  // namespace tolvik
