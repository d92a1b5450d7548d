#include <gtest/gtest.h>

#include "SimHarness.h"
#include "sim/BoardSupply.h"
#include "sim/Simulator.h"

namespace tolvik {
namespace {

using simtest::I2cPacket;
using simtest::SimHarness;
using Bytes = std::vector<uint8_t>;

struct SerialFaultCase {
  const char* text;
  const char* serial;
  size_t faults;  // for that dongle; SIZE_MAX: the plan is refused
};

TEST(StationSim, FaultPlanStrikesTheDongleItNames) {
  const std::vector<std::string> bus = SimulatedSerials(3);
  EXPECT_EQ(bus, (std::vector<std::string>{"90477967", "90477968", "90477969"}));
  const SerialFaultCase cases[] = {
      {"90477968:nak@3,silence@5", "90477967", 1},
      {"90477968:nak@3,silence@5", "90477968", 2},
      {"90477969:unplug@2", "90477969", 1},
      {"90477970:nak@1", "90477967", SIZE_MAX},  // no such dongle on the bus
      {"90477968:bogus@1", "90477967", SIZE_MAX},
  };
  for (const SerialFaultCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " for " + c.serial);
    SimFaultPlan plan;
    std::string error;
    const int parsed = ParseFaultPlan(c.text, c.serial, bus, plan, error);
    if (c.faults == SIZE_MAX) {
      EXPECT_EQ(parsed, 0);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_EQ(parsed, 1) << error;
      EXPECT_EQ(plan.size(), c.faults);
    }
  }
}

TEST(StationSim, DongleAnswersToItsOwnSerialNumber) {
  SimConfig config;
  config.serial = "90477968";
  SimulatedDongle device(config);
  EXPECT_EQ(device.OpenBySerial("90477967"), kFtDeviceNotFound);
  EXPECT_EQ(device.OpenBySerial("90477968"), kFtOk);
}

// The operator lifts a board off after its third identity request and puts the next
// one in, with old contents of its own, a short pause later; after the last board
// the place stays empty.
TEST(StationSim, OperatorBringsBoardAfterBoard) {
  SimConfig config;
  config.boards = 2;
  config.serial = "90477967";
  SimHarness sim(config);
  const Bytes identify = {0x08};
  const Bytes write = I2cPacket('W', 0x200, {0x00});
  for (int look = 0; look < 3; ++look) EXPECT_EQ(sim.Transact(identify, 24).size(), 24u);
  EXPECT_EQ(sim.device.BoardNumber(), 1u);
  EXPECT_EQ(sim.Transact(identify), Bytes{0x07});  // no target acknowledges
  EXPECT_EQ(sim.Transact(write), Bytes{0x07});
  EXPECT_FALSE(sim.device.BoardsExhausted());

  sim.clock.AdvanceMs(1000);
  EXPECT_EQ(sim.Transact(identify, 24).size(), 24u);
  EXPECT_EQ(sim.device.BoardNumber(), 2u);
  const Bytes old = sim::BoardSupply::OldContents(2, 63488);
  EXPECT_NE(old, sim::BoardSupply::OldContents(3, 63488));
  EXPECT_EQ(sim.device.Flash(), old);
  for (int look = 0; look < 2; ++look) sim.Transact(identify, 24);
  EXPECT_TRUE(sim.device.BoardsExhausted());
  sim.clock.AdvanceMs(10000);
  EXPECT_EQ(sim.Transact(identify), Bytes{0x07});
}

}  // namespace
}  // namespace tolvik
