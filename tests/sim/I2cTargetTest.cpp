/*
 * Drives the simulated I2C target through SimHarness, sending packets built by I2cPacket and
 * checking both the one-byte answer and the flash bytes read directly from the device. A write
 * ANDs the new bytes into flash, so bits only clear until an erase sets the page back to 0xFF. A
 * verify packet must carry every byte rotated left by three bits. The parameterised refusal cases
 * check that a bad packet gets kNak, leaves the flash unchanged and starts no program.
 */
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "sim/Simulator.h"
#include "support/CaseName.h"

namespace tolvik {
namespace {

using simtest::I2cPacket;
using simtest::RotateLeft3;
using simtest::SimHarness;
using Bytes = std::vector<uint8_t>;

using simtest::kAck;
using simtest::kNak;

// Takes its argument by value and returns the rotated copy, which is the form verify packets
// carry.
Bytes Rotated(Bytes data) {
  for (uint8_t& b : data) b = RotateLeft3(b);
  return data;
}

TEST(SimI2cTarget, ProgrammingOnlyClearsBitsUntilThePageIsErased) {
  SimHarness sim;
  const Bytes& flash = sim.device.Flash();
  // 63488 is 0xF800, so the last flash address is 0xF7FF, the limit the refusal cases below test
  // against.
  ASSERT_EQ(flash.size(), 63488u);
  EXPECT_EQ(flash[0x200], 0xFF);

  EXPECT_EQ(sim.Transact(I2cPacket('W', 0x200, {0x0F, 0x3C})), kAck);
  EXPECT_EQ(flash[0x200], 0x0F);
  EXPECT_EQ(sim.Transact(I2cPacket('V', 0x200, Rotated({0x0F, 0x3C}))), kAck);

  // Written again without an erase: the AND of old and new, which the verify catches.
  EXPECT_EQ(sim.Transact(I2cPacket('W', 0x200, {0xF0, 0x3C})), kAck);
  // 0x0F AND 0xF0 gives 0x00, not the 0xF0 just sent.
  EXPECT_EQ(flash[0x200], 0x00);
  EXPECT_EQ(sim.Transact(I2cPacket('V', 0x200, Rotated({0xF0, 0x3C}))), kNak);

  // Erase one page at 0x200; its neighbour keeps its data.
  EXPECT_EQ(sim.Transact(I2cPacket('W', 0x400, {0x12})), kAck);
  EXPECT_EQ(sim.Transact(I2cPacket('E', 0x200, {1})), kAck);
  EXPECT_EQ(flash[0x200], 0xFF);
  EXPECT_EQ(flash[0x3FF], 0xFF);
  EXPECT_EQ(flash[0x400], 0x12);
  // After the erase the same bytes program exactly and verify.
  EXPECT_EQ(sim.Transact(I2cPacket('W', 0x200, {0xF0, 0x3C})), kAck);
  EXPECT_EQ(sim.Transact(I2cPacket('V', 0x200, Rotated({0xF0, 0x3C}))), kAck);

  // The erase of the whole flash, byte for byte as the download sends it.
  EXPECT_EQ(sim.Transact({0x07, 0x0E, 0x06, 0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB5}), kAck);
  EXPECT_EQ(flash[0x400], 0xFF);
}

// Worked example: 0x81 is 1000 0001, and rotated left by three it becomes 0000 1100, which is
// 0x0C; 0x01 becomes 0x08, and 0xFF stays 0xFF.
TEST(SimI2cTarget, VerifyExpectsEveryByteRotatedLeftByThreeBits) {
  SimHarness sim;
  ASSERT_EQ(sim.Transact(I2cPacket('W', 0x10, {0x81, 0xFF, 0x01})), kAck);
  EXPECT_EQ(sim.Transact(I2cPacket('V', 0x10, {0x0C, 0xFF, 0x08})), kAck);
  EXPECT_EQ(sim.Transact(I2cPacket('V', 0x10, {0x81, 0xFF, 0x01})), kNak) << "unrotated data";
}

TEST(SimI2cTarget, FullPacketOfFifteenRecordsIsTaken) {
  SimHarness sim;
  Bytes data(240);
  // The i * 7 values wrap modulo 256, so the page gets a varied pattern rather than one repeated
  // byte.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  Bytes packet = I2cPacket('W', 0x1E0, data);
  // Two start bytes, N, the command and four address bytes make 8 bytes, plus 240 data bytes and
  // the checksum, gives 249; N itself is 5 + 240 = 245, which still fits in its one byte.
  ASSERT_EQ(packet.size(), 249u);
  EXPECT_EQ(sim.Transact(packet), kAck);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), sim.device.Flash().begin() + 0x1E0));
  EXPECT_EQ(sim.Transact(I2cPacket('V', 0x1E0, Rotated(data))), kAck);
}

struct RefusalCase {
  const char* what;
  Bytes packet;
};

class SimI2cRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SimI2cRefusal, AnswersNoAcknowledgeAndLeavesTheFlash) {
  SimHarness sim;
  // A copy taken before the exchange, so any change to the flash shows up in the comparison.
  Bytes before = sim.device.Flash();
  EXPECT_EQ(sim.Transact(GetParam().packet), kNak) << GetParam().what;
  EXPECT_EQ(sim.device.Flash(), before) << GetParam().what;
  // No refused packet may start the program.
  EXPECT_EQ(sim.device.RunCount(), 0u);
}

Bytes WithChecksumOff(Bytes packet) {
  // Flipping the lowest bit of the last byte makes the packet's checksum come out wrong while the
  // rest stays valid.
  packet.back() ^= 0x01;
  return packet;
}

// Overwrites one byte of a valid packet, so each case breaks exactly one field.
Bytes WithByte(Bytes packet, size_t index, uint8_t value) {
  packet[index] = value;
  return packet;
}

// Checked against the packet layout: two data bytes give N = 7, so 6 is wrong; a write of 9 bytes
// at 0xF7F8 reaches 0xF800; 0x100 is not a multiple of 0x200; the truncated packet claims N = 5
// but stops after its command byte.
INSTANTIATE_TEST_SUITE_P(
    Packets, SimI2cRefusal,
    ::testing::Values(
        RefusalCase{"bad checksum", WithChecksumOff(I2cPacket('W', 0x100, {0x00}))},
        RefusalCase{"bad first start byte", WithByte(I2cPacket('W', 0x100, {0x00}), 0, 0x17)},
        RefusalCase{"bad second start byte", WithByte(I2cPacket('W', 0x100, {0x00}), 1, 0x0F)},
        RefusalCase{"N does not match the length",
                    WithByte(I2cPacket('W', 0x100, {0x00, 0x00}), 2, 6)},
        RefusalCase{"write running past 0xF7FF", I2cPacket('W', 0xF7F8, Bytes(9, 0x00))},
        RefusalCase{"write above the flash", I2cPacket('W', 0x10000, {0x00})},
        RefusalCase{"verify outside the flash", I2cPacket('V', 0xF800, {0x00})},
        RefusalCase{"erase of a page outside the flash", I2cPacket('E', 0xF800, {1})},
        RefusalCase{"erase not on a page boundary", I2cPacket('E', 0x100, {1})},
        RefusalCase{"erase-all at another address", I2cPacket('E', 0x200, {0})},
        RefusalCase{"run at a wrong address", I2cPacket('R', 0x0, {})},
        RefusalCase{"unknown command", I2cPacket('X', 0x0, {0x00})},
        RefusalCase{"truncated packet", Bytes{0x07, 0x0E, 0x05, 0x52}}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(SimI2cTarget, RunPacketStartsTheProgram) {
  SimHarness sim;
  EXPECT_EQ(sim.Transact({0x07, 0x0E, 0x05, 0x52, 0x00, 0x08, 0x00, 0x00, 0xA1}), kAck);
  EXPECT_EQ(sim.device.RunCount(), 1u);
}

}  // namespace
}  // namespace tolvik
