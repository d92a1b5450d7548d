/*
 * Runs successful I2C downloads of a file with gaps against a simulated target and checks the
 * recorded packets, the flash left behind and the log, for several combinations of mass erase,
 * program and verify. Packets picks out requests that start 0x07 0x0E and carry a given command at
 * index 3, and PacketAddress reads the big-endian address in bytes 4 to 7; erase (0x45), write
 * (0x57) and verify (0x56) packets are told apart this way.
 */
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "download/I2cDownload.h"

namespace tolvik::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// A file with a gap: 1,100 bytes from 0 (pages 0 to 2), 40 bytes at 0x8000 (page
// 64) and 512 bytes at 0x9F00 (pages 79 and 80).
std::vector<HexBlock> GappedFile() {
  return {{0x0000, PatternBytes(1100, 1)},
          {0x8000, PatternBytes(40, 2)},
          {0x9F00, PatternBytes(512, 3)}};
}
// 1,652 bytes, the count the log gives for programming and for verifying.
constexpr int kGappedFileBytes = 1100 + 40 + 512;

// A flash that holds an earlier program everywhere: nothing in it is erased.
Bytes I2cEarlierProgram() { return PatternBytes(kI2cFlashBytes, 99); }

class I2cDownloadTest : public DownloadTest {
 protected:
  std::vector<Bytes> Packets(uint8_t command) const {
    std::vector<Bytes> found;
    for (const Bytes& r : recorder->RequestsStartingWith(0x07, 0x0E)) {
      if (r[3] == command) found.push_back(r);
    }
    return found;
  }
  static uint32_t PacketAddress(const Bytes& p) {
    // p[4] is widened to 32 bits first so shifting it by 24 cannot reach an int's sign bit; the
    // other bytes fit in an int after promotion.
    return (uint32_t{p[4]} << 24) | (p[5] << 16) | (p[6] << 8) | p[7];
  }
};

TEST_F(I2cDownloadTest, ErasesOnlyTheFilesPagesThenWritesAndVerifies) {
  StartI2c(0, 1, 1);
  UseHexFile(GappedFile());
  Connect(I2cTarget(I2cEarlierProgram()));

  EXPECT_EQ(RunI2cDownload(view), 1);

  EXPECT_EQ(sim->Flash(), ExpectedFlash(I2cEarlierProgram(), 0, GappedFile()));
  std::vector<uint32_t> erased;
  for (const Bytes& p : Packets(0x45)) {
    EXPECT_EQ(p.size(), 10u);
    EXPECT_EQ(p[8], 1);  // one page each
    erased.push_back(PacketAddress(p));
  }
  // Only pages holding file bytes are erased: three for the first block, 0x8000 for the 40 bytes,
  // and 0x9E00 and 0xA000 because 512 bytes from 0x9F00 cross a page boundary.
  EXPECT_EQ(erased, (std::vector<uint32_t>{0x0000, 0x0200, 0x0400, 0x8000, 0x9E00, 0xA000}));
  // The progress bar must pass through 0 to 6 in order somewhere, matching the six page erases.
  const std::vector<int> erasing = {0, 1, 2, 3, 4, 5, 6};
  EXPECT_NE(std::search(view.progressPositions.begin(), view.progressPositions.end(),
                        erasing.begin(), erasing.end()),
            view.progressPositions.end());
  const std::string bytes = std::to_string(kGappedFileBytes);
  EXPECT_EQ(view.log, (Log{"Programm...", "   Erasing 6 pages of 512 bytes each.",
                           "   Programming ... " + bytes + " bytes", "   Download complete",
                           "   Verifying ... " + bytes + " bytes", "   Verify Complete.",
                           "   Click Run to run program."}));
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.ProgressPos(), 0);
  EXPECT_TRUE(StartRunConfigureEnabled());
}

TEST_F(I2cDownloadTest, PacksUpToFifteenContiguousRecordsAndVerifiesWithTheSameGrouping) {
  StartI2c(0, 1, 1);
  UseHexFile(GappedFile());
  Connect(I2cTarget());

  ASSERT_EQ(RunI2cDownload(view), 1);

  // 69 records from 0 (the last of 12 bytes), 3 at 0x8000, 32 at 0x9F00.
  std::vector<size_t> sizes;
  std::vector<uint32_t> addresses;
  for (const Bytes& p : Packets(0x57)) {
    sizes.push_back(p.size());
    addresses.push_back(PacketAddress(p));
  }
  // A packet holds up to 15 records, 240 bytes, plus 9 more bytes, and stops at a gap: 15, 15, 15,
  // 15 and 9 records (140 bytes, 149 in all), then 40 + 9 = 49, then 249, 249 and 32 + 9 = 41.
  EXPECT_EQ(sizes, (std::vector<size_t>{249, 249, 249, 249, 149, 49, 249, 249, 41}));
  // Addresses step by 0xF0, the 240 data bytes of a full packet.
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0x000, 0x0F0, 0x1E0, 0x2D0, 0x3C0, 0x8000, 0x9F00,
                                              0x9FF0, 0xA0E0}));
  // Verify uses the same nine groups, so its sixth packet is again the lone 40-byte block at
  // 0x8000.
  const std::vector<Bytes> verifies = Packets(0x56);
  ASSERT_EQ(verifies.size(), 9u);
  EXPECT_EQ(PacketAddress(verifies[5]), 0x8000u);
  EXPECT_EQ(verifies[5].size(), 49u);
}

TEST_F(I2cDownloadTest, MassEraseFirstLeavesNothingButTheFile) {
  StartI2c(1, 1, 1);
  UseHexFile(GappedFile());
  Connect(I2cTarget(I2cEarlierProgram()));

  EXPECT_EQ(RunI2cDownload(view), 1);

  EXPECT_EQ(sim->Flash(), ExpectedFlash(I2cEarlierProgram(), 0, GappedFile(), true));
  // Mass erase is one erase packet with page count 0; no per-page erase packets follow.
  EXPECT_TRUE(Packets(0x45).size() == 1 && Packets(0x45)[0][8] == 0);
  EXPECT_EQ(view.log.front(), "Mass Erasing ...");
  EXPECT_EQ(LogCount("Programm..."), 1);
  EXPECT_EQ(LogCount("   Erasing 6 pages of 512 bytes each."), 0);
  EXPECT_GE(view.repaintCount, 1);
}

TEST_F(I2cDownloadTest, MassEraseAloneSweepsFiveSecondsAndStops) {
  StartI2c(1, 0, 0);
  UseHexFile(GappedFile());
  Connect(I2cTarget(I2cEarlierProgram()));
  // The simulated clock is read first to measure how long the mass erase waits, at least 5000 ms.
  const uint32_t before = sim->SimClock().TickMs();

  EXPECT_EQ(RunI2cDownload(view), 1);

  EXPECT_EQ(sim->Flash(), Bytes(kI2cFlashBytes, 0xFF));
  // With program and verify off, the mass erase packet is the only request, checked byte for byte.
  EXPECT_EQ(recorder->requests,
            (std::vector<Bytes>{{0x07, 0x0E, 0x06, 0x45, 0, 0, 0, 0, 0x00, 0xB5}}));
  EXPECT_EQ(view.log, (Log{"Mass Erasing ...", "Mass Erasing ok"}));
  EXPECT_GE(sim->SimClock().TickMs() - before, 5000u);
  EXPECT_TRUE(NoButtonTouched());
}

TEST_F(I2cDownloadTest, ProgramWithoutVerifySendsNoVerifyPackets) {
  StartI2c(0, 1, 0);
  UseHexFile(GappedFile());
  Connect(I2cTarget(I2cEarlierProgram()));

  EXPECT_EQ(RunI2cDownload(view), 1);

  EXPECT_EQ(sim->Flash(), ExpectedFlash(I2cEarlierProgram(), 0, GappedFile()));
  EXPECT_TRUE(Packets(0x56).empty());
  EXPECT_EQ(view.log.back(), "   Click Run to run program.");
  EXPECT_EQ(view.ProgressPos(), 0);
}

TEST_F(I2cDownloadTest, VerifyAloneAcceptsAFlashThatHoldsTheFile) {
  StartI2c(0, 0, 1);
  UseHexFile(GappedFile());
  const Bytes programmed = ExpectedFlash(I2cEarlierProgram(), 0, GappedFile());
  // The flash already holds the file, so verify alone passes without any erase or write packet.
  Connect(I2cTarget(programmed));

  EXPECT_EQ(RunI2cDownload(view), 1);

  EXPECT_EQ(sim->Flash(), programmed);
  EXPECT_TRUE(Packets(0x45).empty());
  EXPECT_TRUE(Packets(0x57).empty());
  EXPECT_EQ(Packets(0x56).size(), 9u);
  EXPECT_EQ(view.log.back(), "   Click Run to run program.");
}

TEST_F(I2cDownloadTest, NoOptionSendsNothingAndReturnsZero) {
  StartI2c(0, 0, 0);
  UseHexFile(GappedFile());
  Connect(I2cTarget(I2cEarlierProgram()));

  // With all three options off the run returns 0 before sending any request.
  EXPECT_EQ(RunI2cDownload(view), 0);

  EXPECT_TRUE(recorder->requests.empty());
  // Nothing was sent, and the log says so rather than hinting at a finished download.
  EXPECT_EQ(view.log, (Log{"   Nothing programmed or verified: Program and Verify are both off."}));
  EXPECT_EQ(view.logTopIndex, 0);
  EXPECT_EQ(sim->Flash(), I2cEarlierProgram());
}

}  // namespace
}  // namespace tolvik::testing
