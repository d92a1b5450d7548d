/*
 * Tests the simulator's fault plan: a list of pairs, each a fault kind and a request number. A
 * plan is built with Faulted or parsed by ParseFaultPlan from text such as "nak@3,unplug@12". Each
 * fault strikes only the request with its number, counting from 1. Answer faults replace the
 * target's answer and stop the target from carrying the request out. Purge, write, queue and read
 * faults make one driver call fail and let the next one succeed. Unplug is different: every call
 * fails until the device is opened again by serial.
 */
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "sim/Simulator.h"

namespace tolvik {
namespace {

using simtest::I2cPacket;
using simtest::SimHarness;
using Bytes = std::vector<uint8_t>;

using simtest::kAck;
// The initialisation request. On the default I2C setup it is answered with kAck, which is read
// back below as byte 0x06.
const Bytes kInit = {0x02};

// A config of the given bus whose plan holds this single fault.
SimConfig Faulted(SimFaultKind kind, uint32_t request, SimVariant variant = SimVariant::kI2c) {
  SimConfig config;
  config.variant = variant;
  config.faults = {{kind, request}};
  return config;
}

struct AnswerFaultCase {
  SimFaultKind kind;
  // An empty answer means the fault yields silence and no bytes.
  Bytes answer;  // empty: silence
};

class SimAnswerFault : public ::testing::TestWithParam<AnswerFaultCase> {};

// Request 1 is the init and request 2 the first write, so only that write is struck. Flash at
// 0x100 stays 0xFF, the repeated write stores 0x5A, and the count comes to 3 requests.
TEST_P(SimAnswerFault, StrikesItsRequestOnlyAndTheTargetDoesNotCarryItOut) {
  SimHarness sim(Faulted(GetParam().kind, 2));
  Bytes write = I2cPacket('W', 0x100, {0x5A});
  EXPECT_EQ(sim.Transact(kInit), kAck);
  EXPECT_EQ(sim.Transact(write), GetParam().answer);
  EXPECT_EQ(sim.device.Flash()[0x100], 0xFF);
  EXPECT_EQ(sim.Transact(write), kAck);
  EXPECT_EQ(sim.device.Flash()[0x100], 0x5A);
  EXPECT_EQ(sim.device.RequestCount(), 3u);
}

// Names each instance after its kind. A kind not listed here is named by its number.
std::string AnswerFaultName(const ::testing::TestParamInfo<AnswerFaultCase>& info) {
  switch (info.param.kind) {
    case SimFaultKind::kNak:
      return "Nak";
    case SimFaultKind::kDongleTimeout:
      return "DongleTimeout";
    case SimFaultKind::kSilence:
      return "Silence";
    default:
      return "Kind" + std::to_string(static_cast<int>(info.param.kind));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SimAnswerFault,
                         ::testing::Values(AnswerFaultCase{SimFaultKind::kNak, {0x07}},
                                           AnswerFaultCase{SimFaultKind::kDongleTimeout, {0x08}},
                                           AnswerFaultCase{SimFaultKind::kSilence, {}}),
                         AnswerFaultName);

// A purge fault numbered 2 strikes the purge made before request 2. The first purge after the init
// fails, the next one succeeds, and the request itself is answered normally.
TEST(SimFaults, PurgeErrorStrikesThePurgeBeforeItsRequest) {
  SimHarness sim(Faulted(SimFaultKind::kPurgeError, 2));
  EXPECT_EQ(sim.Transact(kInit), kAck);
  EXPECT_EQ(sim.device.Purge(kFtPurgeRx), kFtIoError);
  EXPECT_EQ(sim.device.Purge(kFtPurgeRx), kFtOk);
  EXPECT_EQ(sim.Transact(kInit), kAck);
}

// written is preset to 99 so the test sees the failed Write set it to 0. Collect then finds
// nothing within 500, so no request reached the target.
TEST(SimFaults, WriteErrorSendsNothing) {
  SimHarness sim(Faulted(SimFaultKind::kWriteError, 1));
  uint32_t written = 99;
  EXPECT_EQ(sim.device.Write(kInit.data(), 1, &written), kFtIoError);
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(sim.Collect(1, 500).empty());
  EXPECT_EQ(sim.Transact(kInit), kAck);
}

// queued is preset to 7 and got to 9 so the reset to 0 is visible. In both cases the answer stays
// queued: Collect gets kAck, and the second Read returns byte 0x06.
TEST(SimFaults, QueueAndReadErrorsStrikeOnceAndLeaveTheAnswerQueued) {
  SimHarness queueFault(Faulted(SimFaultKind::kQueueError, 1));
  uint32_t written = 0, queued = 7;
  queueFault.device.Write(kInit.data(), 1, &written);
  EXPECT_EQ(queueFault.device.GetQueueStatus(&queued), kFtIoError);
  EXPECT_EQ(queued, 0u);
  EXPECT_EQ(queueFault.Collect(1), kAck);

  SimHarness readFault(Faulted(SimFaultKind::kReadError, 1));
  readFault.device.Write(kInit.data(), 1, &written);
  readFault.device.WaitForData(100);
  uint8_t byte = 0;
  uint32_t got = 9;
  EXPECT_EQ(readFault.device.Read(&byte, 1, &got), kFtIoError);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(readFault.device.Read(&byte, 1, &got), kFtOk);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(byte, 0x06);
}

// After revision request 0x03 0x01, the first 12-byte chunk is queued. The struck Read returns
// fewer than 12 bytes, and the rest are still collected to make 30.
TEST(SimFaults, ShortReadReturnsFewerBytesThanQueued) {
  SimHarness sim(Faulted(SimFaultKind::kShortRead, 1));
  uint32_t written = 0, queued = 0, got = 0;
  sim.device.Write(Bytes{0x03, 0x01}.data(), 2, &written);
  sim.device.WaitForData(100);
  ASSERT_EQ(sim.device.GetQueueStatus(&queued), kFtOk);
  ASSERT_EQ(queued, 12u);
  uint8_t buffer[30];
  EXPECT_EQ(sim.device.Read(buffer, queued, &got), kFtOk);
  EXPECT_LT(got, queued);
  EXPECT_EQ(got + sim.Collect(30 - got).size(), 30u) << "the rest stays queued";
}

// On LIN, request 1 is the long write and requests 2 to 4 are status reads. The fault at 3
// therefore spoils only the second read, and only its ninth byte. The first eight bytes match the
// good read, and the third read matches it whole.
TEST(SimFaults, BadChecksumSpoilsTheStatusFrameOfItsRequest) {
  // Request 1 is no status read, so the fault planned for it has nothing to spoil.
  SimConfig config = Faulted(SimFaultKind::kBadChecksum, 3, SimVariant::kLin);
  config.faults.push_back({SimFaultKind::kBadChecksum, 1});
  SimHarness sim(config);
  const Bytes header = {0x06, 0x73};
  EXPECT_EQ(sim.Transact({0x06, 0xF0, 0x4C, 0xFF, 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}), kAck);
  Bytes good = sim.Transact(header, 9);
  Bytes bad = sim.Transact(header, 9);
  Bytes again = sim.Transact(header, 9);
  ASSERT_EQ(good.size(), 9u);
  ASSERT_EQ(bad.size(), 9u);
  EXPECT_EQ(Bytes(bad.begin(), bad.begin() + 8), Bytes(good.begin(), good.begin() + 8));
  EXPECT_NE(bad[8], good[8]);
  EXPECT_EQ(again, good);
}

// Unplug at request 2 lets the first write be acknowledged. After that, purge, write, queue
// status, read, latency and even Close give kFtDeviceNotFound, and WaitForData still returns.
// Reopening by serial restores answers, and the 0x00 written at address 0 is still there.
TEST(SimFaults, UnplugFailsEveryCallUntilTheDeviceIsOpenedAgain) {
  SimHarness sim(Faulted(SimFaultKind::kUnplug, 2));
  EXPECT_EQ(sim.Transact(I2cPacket('W', 0x0, {0x00})), kAck);
  uint32_t written = 0, queued = 0;
  uint8_t byte = 0;
  EXPECT_EQ(sim.device.Purge(kFtPurgeRx), kFtDeviceNotFound);
  EXPECT_EQ(sim.device.Write(kInit.data(), 1, &written), kFtDeviceNotFound);
  EXPECT_EQ(sim.device.GetQueueStatus(&queued), kFtDeviceNotFound);
  EXPECT_EQ(sim.device.Read(&byte, 1, &written), kFtDeviceNotFound);
  EXPECT_EQ(sim.device.SetLatencyTimer(2), kFtDeviceNotFound);
  EXPECT_EQ(sim.device.Close(), kFtDeviceNotFound);
  sim.device.WaitForData(100);

  ASSERT_EQ(sim.device.OpenBySerial("90477967"), kFtOk);
  EXPECT_EQ(sim.Transact(kInit), kAck);
  EXPECT_EQ(sim.device.Flash()[0], 0x00) << "the target keeps its flash";
}

// Kinds are lower-case and hyphenated, followed by '@' and a request number. A number as large as
// 4000000000 is accepted, so request numbers are held as 32 bits.
TEST(SimFaultPlanParser, ReadsKindsAndRequestNumbers) {
  SimFaultPlan plan;
  std::string error;
  ASSERT_EQ(ParseFaultPlan("nak@3,unplug@12,short-read@1,dongle-timeout@4000000000", plan, error),
            1)
      << error;
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(plan[0].kind, SimFaultKind::kNak);
  EXPECT_EQ(plan[0].request, 3u);
  EXPECT_EQ(plan[1].kind, SimFaultKind::kUnplug);
  EXPECT_EQ(plan[1].request, 12u);
  EXPECT_EQ(plan[2].kind, SimFaultKind::kShortRead);
  EXPECT_EQ(plan[3].request, 4000000000u);

  // The remaining six kinds each parse on their own.
  const char* names[] = {"silence",     "purge-error", "write-error",
                         "queue-error", "read-error",  "bad-checksum"};
  for (const char* name : names) {
    EXPECT_EQ(ParseFaultPlan(std::string(name) + "@1", plan, error), 1) << name;
  }
}

// Refused: empty text, a missing '@' or number, zero, non-digits, a trailing comma, a missing
// kind, wrong case, an unknown kind, a sign, a space, a ';' separator, and 4294967296, one past
// the 32-bit maximum. Each refusal sets an error and leaves the one-entry plan at one entry.
TEST(SimFaultPlanParser, RejectsBadInputWithAnErrorAndKeepsThePlan) {
  const char* bad[] = {
      "",      "nak",    "nak@",   "nak@0",  "nak@x",           "nak@3,",        "@3",
      "Nak@3", "boom@2", "nak@-1", "nak@ 3", "nak@3;silence@4", "nak@4294967296"};
  for (const char* text : bad) {
    SimFaultPlan plan = {{SimFaultKind::kSilence, 9}};
    std::string error;
    EXPECT_EQ(ParseFaultPlan(text, plan, error), 0) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(plan.size(), 1u) << text;
  }
  std::string error;
  SimFaultPlan plan;
  ParseFaultPlan("boom@2", plan, error);
  // The error names the unknown kind as it was written.
  EXPECT_NE(error.find("boom"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvik
