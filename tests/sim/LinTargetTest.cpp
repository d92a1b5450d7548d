/*
 * Drives the LIN variant of the simulated dongle. Each message is 0x06 followed by frames of a
 * PID, eight data bytes and a checksum. Commands go on the address-write PID through LinCommand,
 * and write data goes on the data PID through LinData. Results are read by sending only the status
 * header and collecting nine bytes, R0..R7 plus a checksum. R2 reports whether the last command
 * was accepted (0) or failed (2), and R4..R7 carry the little-endian page sum a verify produces.
 * Flash starts at 0x80000, and frame identifier assignments can move the write and status messages
 * to other PIDs.
 */
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "sim/Simulator.h"
#include "support/CaseName.h"

namespace tolvik {
namespace {

using simtest::AppendLinFrame;
using simtest::LinCarrySumComplement;
using simtest::LinCommand;
using simtest::LinData;
using simtest::SimHarness;
using Bytes = std::vector<uint8_t>;

using simtest::kAck;
using simtest::kNak;
// Sent byte for byte before status reads, so the status frame has an accepted command to report
// on.
const Bytes kDownloadCommand = {0x06, 0xF0, 0x4C, 0xFF, 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
// Only the header: the nine response bytes come from the target.
const Bytes kStatusHeader = {0x06, 0x73};

SimConfig Lin(SimCpu cpu = SimCpu::k5510) {
  SimConfig config;
  config.variant = SimVariant::kLin;
  config.cpu = cpu;
  return config;
}

// status[7] is widened to uint32_t before the shift by 24, so a top byte of 0x80 or more does not
// shift into the sign bit of a promoted int.
uint32_t SumOf(const Bytes& status) {
  return status[4] | (status[5] << 8) | (status[6] << 16) | (uint32_t{status[7]} << 24);
}

// The status frame's checksum: carry sum of the status PID and R0..R7, complemented.
bool StatusChecksumHolds(const Bytes& s, uint8_t pid = 0x73) {
  // Anything other than nine bytes, such as a timed-out read, fails the check before any index is
  // used.
  return s.size() == 9 &&
         s[8] == LinCarrySumComplement({pid, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]});
}

// letter is the byte expected in R1, and flashBytes is the expected Flash().size().
struct CpuCase {
  SimCpu cpu;
  uint8_t letter;
  uint32_t flashBytes;
};

class SimLinCpu : public ::testing::TestWithParam<CpuCase> {};

TEST_P(SimLinCpu, StatusFrameNamesTheCpuAndCarriesTheEnhancedChecksum) {
  SimHarness sim(Lin(GetParam().cpu));
  EXPECT_EQ(sim.device.FlashBase(), 0x80000u);
  EXPECT_EQ(sim.device.Flash().size(), GetParam().flashBytes);
  ASSERT_EQ(sim.Transact(kDownloadCommand), kAck);
  Bytes status = sim.Transact(kStatusHeader, 9);
  ASSERT_EQ(status.size(), 9u);
  EXPECT_EQ(status[1], GetParam().letter);
  EXPECT_EQ(status[2], 0) << "command accepted";
  EXPECT_TRUE(StatusChecksumHolds(status));
  // chunks holds the sizes of the reads SimHarness made while collecting this last reply.
  EXPECT_EQ(sim.chunks.size(), 2u) << "the status frame comes in two transfers";
}

INSTANTIATE_TEST_SUITE_P(Cpus, SimLinCpu,
                         ::testing::Values(CpuCase{SimCpu::k5510, '0', 63488},
                                           CpuCase{SimCpu::k5512, '2', 96256}),
                         [](const auto& info) {
                           return std::string(info.param.cpu == SimCpu::k5510 ? "Cpu5510"
                                                                              : "Cpu5512");
                         });

TEST(SimLinTarget, EraseWriteVerifyReportsThePageSumOfTheNorFlash) {
  SimHarness sim(Lin());
  const Bytes& flash = sim.device.Flash();
  // Programs zeros first, so the erase that follows has something to undo.
  ASSERT_EQ(sim.Transact(LinCommand('W', 0x80200, 2)), kAck);
  ASSERT_EQ(sim.Transact(LinData({0x00, 0x00})), kAck);

  // A count of 512 is one whole page starting at 0x80200.
  ASSERT_EQ(sim.Transact(LinCommand('E', 0x80200, 512)), kAck);
  EXPECT_EQ(sim.Transact(kStatusHeader, 9)[2], 0);
  EXPECT_EQ(flash[0x200], 0xFF);

  // Five bytes in one padded frame: only the five are programmed.
  ASSERT_EQ(sim.Transact(LinCommand('W', 0x80200, 5)), kAck);
  ASSERT_EQ(sim.Transact(LinData({0x01, 0x02, 0x03, 0x04, 0x05})), kAck);
  EXPECT_EQ(Bytes(flash.begin() + 0x200, flash.begin() + 0x207),
            (Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0xFF, 0xFF}));

  ASSERT_EQ(sim.Transact(LinCommand('V', 0x80200, 512)), kAck);
  Bytes status = sim.Transact(kStatusHeader, 9);
  // 0x0201 + 0x0403 + 0xFF05 + 253 halfwords of 0xFFFF
  EXPECT_EQ(SumOf(status), 16647180u);
  EXPECT_TRUE(StatusChecksumHolds(status));

  // Written again without an erase: bits only clear, and the page sum shows it.
  ASSERT_EQ(sim.Transact(LinCommand('W', 0x80200, 1)), kAck);
  ASSERT_EQ(sim.Transact(LinData({0xFE})), kAck);
  // 0x01 AND 0xFE gives 0x00, so the first halfword drops from 0x0201 to 0x0200 and the sum falls
  // by exactly 1.
  EXPECT_EQ(flash[0x200], 0x00);
  ASSERT_EQ(sim.Transact(LinCommand('V', 0x80200, 512)), kAck);
  EXPECT_EQ(SumOf(sim.Transact(kStatusHeader, 9)), 16647179u);
}

TEST(SimLinTarget, MassEraseAndTheChecksumWord) {
  SimConfig config = Lin();
  // Starting from all zeros makes every byte the mass erase sets to 0xFF visible.
  config.initialFlash.assign(63488, 0x00);
  SimHarness sim(config);
  const Bytes& flash = sim.device.Flash();
  // Count 0 means mass erase and is accepted only at 0x08000000; the same command at 0x80000 is
  // among the refusals.
  ASSERT_EQ(sim.Transact(LinCommand('E', 0x08000000, 0)), kAck);
  EXPECT_EQ(std::count(flash.begin(), flash.end(), 0xFF), 63488);

  // The word at 0x14 goes as one frame: the word and four bytes 0xFF.
  ASSERT_EQ(sim.Transact(LinCommand('W', 0x80014, 8)), kAck);
  ASSERT_EQ(sim.Transact(LinData({0x70, 0x19, 0x01, 0x27, 0xFF, 0xFF, 0xFF, 0xFF})), kAck);
  EXPECT_EQ(Bytes(flash.begin() + 0x14, flash.begin() + 0x18), (Bytes{0x70, 0x19, 0x01, 0x27}));
}

TEST(SimLinTarget, DataFramesMayFollowInSeveralTransfers) {
  SimHarness sim(Lin());
  Bytes data(16);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x10 + i);
  ASSERT_EQ(sim.Transact(LinCommand('W', 0x80400, 16)), kAck);
  ASSERT_EQ(sim.Transact(LinData(Bytes(data.begin(), data.begin() + 8))), kAck);
  // The write is held until all 16 announced bytes have arrived.
  EXPECT_EQ(sim.device.Flash()[0x400], 0xFF) << "nothing programmed before the count is complete";
  ASSERT_EQ(sim.Transact(LinData(Bytes(data.begin() + 8, data.end()))), kAck);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), sim.device.Flash().begin() + 0x400));
  // Once the count is complete, another data frame is refused.
  EXPECT_EQ(sim.Transact(LinData({0x00})), kNak) << "no write is waiting any more";
}

Bytes ChecksumOff(Bytes message) {
  message.back() ^= 0x01;
  return message;
}

// A command frame whose checksum leaves out the PID (classic instead of enhanced).
Bytes ClassicCommand() {
  Bytes m = LinCommand('W', 0x80000, 8);
  // Recomputes the checksum over m[2..9], the eight data bytes only; m[0] is the leading 0x06 and
  // m[1] is the PID.
  m.back() = LinCarrySumComplement({m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9]});
  return m;
}

// The assignment of the secure-write PID with the enhanced checksum instead of the classic.
Bytes EnhancedAssignment() {
  Bytes m = {0x06};
  // The same data bytes as the assignment accepted in HonoursFrameIdentifierAssignments, but
  // AppendLinFrame adds the PID to the checksum.
  const uint8_t d[8] = {0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x00, 0x00, 0xF0};
  AppendLinFrame(m, 0x3C, d);
  return m;
}

Bytes FrameOn(uint8_t pid) {
  Bytes m = {0x06};
  // Decoded by the LinCommand layout, this is a valid write of 8 bytes at 0x80000, so only the
  // identifier 0x55 is at fault.
  const uint8_t d[8] = {'W', 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0xFF};
  AppendLinFrame(m, pid, d);
  return m;
}

struct LinRefusalCase {
  const char* what;
  Bytes message;
};

class SimLinRefusal : public ::testing::TestWithParam<LinRefusalCase> {};

TEST_P(SimLinRefusal, AnswersNoAcknowledgeAndReportsTheCommandFailed) {
  SimHarness sim(Lin());
  // Sending the download command first gives R2 a prior accepted state, so the 2 read afterwards
  // comes from the refusal.
  ASSERT_EQ(sim.Transact(kDownloadCommand), kAck);
  Bytes before = sim.device.Flash();
  EXPECT_EQ(sim.Transact(GetParam().message), kNak) << GetParam().what;
  Bytes status = sim.Transact(kStatusHeader, 9);
  ASSERT_EQ(status.size(), 9u);
  EXPECT_EQ(status[2], 2) << GetParam().what;
  EXPECT_EQ(sim.device.Flash(), before);
}

// Checked against the 5510 flash, which runs from 0x80000 to 0x8F7FF: 0x7FF00 lies below it, 16
// bytes at 0x8F7F8 end at 0x8F807, and 0x8F800 is just past the end. An erase of 1024 bytes at
// 0x87E00 would run over 0x88000 to 0x881FF, and 0x80100 is half a page in.
INSTANTIATE_TEST_SUITE_P(
    Frames, SimLinRefusal,
    ::testing::Values(
        LinRefusalCase{"bad enhanced checksum", ChecksumOff(LinCommand('W', 0x80000, 8))},
        LinRefusalCase{"classic checksum on a command frame", ClassicCommand()},
        LinRefusalCase{"enhanced checksum on the master request", EnhancedAssignment()},
        LinRefusalCase{"bad data frame checksum", ChecksumOff(LinData({0x00}))},
        LinRefusalCase{"data frames without a write command", LinData({0x00})},
        LinRefusalCase{"write below the flash", LinCommand('W', 0x7FF00, 8)},
        LinRefusalCase{"write at the block-mapped field 0x010000", LinCommand('W', 0x10000, 8)},
        LinRefusalCase{"write past the 5510's flash", LinCommand('W', 0x8F7F8, 16)},
        LinRefusalCase{"verify outside the flash", LinCommand('V', 0x8F800, 512)},
        LinRefusalCase{"erase across an erase block", LinCommand('E', 0x87E00, 1024)},
        LinRefusalCase{"erase off a page boundary", LinCommand('E', 0x80100, 512)},
        LinRefusalCase{"erase of part of a page", LinCommand('E', 0x80000, 256)},
        LinRefusalCase{"mass erase at another address", LinCommand('E', 0x80000, 0)},
        LinRefusalCase{"unknown command letter", LinCommand('X', 0x80000, 8)},
        LinRefusalCase{"frame on an identifier no node has", FrameOn(0x55)}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(SimLinTarget, ErasesARunOfPagesWithinOneBlock) {
  // 96256 bytes are 188 pages of 512, numbered 0 to 187.
  SimConfig config = Lin(SimCpu::k5512);
  config.initialFlash.assign(96256, 0x00);
  SimHarness sim(config);
  const Bytes& flash = sim.device.Flash();
  // Pages 64 to 70, and page 187, the last of the 5512.
  ASSERT_EQ(sim.Transact(LinCommand('E', 0x88000, 0x0E00)), kAck);
  ASSERT_EQ(sim.Transact(LinCommand('E', 0x97600, 0x0200)), kAck);
  // 0x7FFF is the last byte before page 64 (0x8000 / 512), and 0x8E00 is the first byte after
  // seven pages (0xE00 / 512 = 7).
  EXPECT_EQ(flash[0x7FFF], 0x00);
  EXPECT_EQ(flash[0x8000], 0xFF);
  EXPECT_EQ(flash[0x8DFF], 0xFF);
  EXPECT_EQ(flash[0x8E00], 0x00);
  // Page 187 covers 0x17600 to 0x177FF, the end of the 5512's flash.
  EXPECT_EQ(flash[0x177FF], 0xFF);
}

TEST(SimLinTarget, HonoursFrameIdentifierAssignments) {
  SimHarness sim(Lin());
  // The secure-write assignment as Start sends it.
  EXPECT_EQ(sim.Transact({0x06, 0x3C, 0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x00, 0x00, 0xF0, 0x9D}), kAck);
  // Address write (message ID 1) moves to PID 0xC1.
  Bytes assign = {0x06, 0x3C, 0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x01, 0x00, 0xC1, 0xCB};
  ASSERT_EQ(sim.Transact(assign), kAck);
  // The verify on the default PID 0xB1 is now refused, because address write has moved to 0xC1.
  EXPECT_EQ(sim.Transact(LinCommand('V', 0x80000, 512)), kNak) << "old PID";
  EXPECT_EQ(sim.Transact(LinCommand('V', 0x80000, 512, 0xC1)), kAck);
  // Status read (message ID 3) moves to PID 0x08: the old header gets no response.
  Bytes toStatus = {0x06, 0x3C, 0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x03, 0x00, 0x08};
  // The checksum covers only the eight data bytes, without the 0x3C identifier, as on the
  // assignment sent above.
  toStatus.push_back(LinCarrySumComplement({0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x03, 0x00, 0x08}));
  ASSERT_EQ(sim.Transact(toStatus), kAck);
  EXPECT_EQ(sim.Transact(kStatusHeader, 9, 200), Bytes{0x08}) << "the dongle timed out";
  Bytes status = sim.Transact({0x06, 0x08}, 9);
  EXPECT_TRUE(StatusChecksumHolds(status, 0x08));
  // 256 halfwords of 0xFFFF: 256 × 65535 = 16776960, from the verify sent on 0xC1.
  EXPECT_EQ(SumOf(status), 16776960u) << "page 0 verified erased";
}

TEST(SimLinTarget, RestartFrameStartsTheProgram) {
  SimHarness sim(Lin());
  EXPECT_EQ(sim.Transact({0x06, 0xF0, 0x52, 0xFF, 0xBD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), kAck);
  EXPECT_EQ(sim.device.RunCount(), 1u);
}

}  // namespace
}  // namespace tolvik
