/*
 * Runs the LIN download against a simulated target and checks the flash it leaves, the log and
 * message boxes, the erase, write and verify commands it sends, and how it frames the data.
 * Commands and DataRequestSizes decode the requests the recorder kept. Downloaded builds the flash
 * a correct run should leave, with the word at 0x14 chosen by the checksum source. Every test
 * calls StartLin, UseHexFile and Connect in that order before RunLinDownload. Tests that loop
 * reset the view so that each pass starts with an empty log.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "DownloadFixture.h"
#include "download/LinDownload.h"

namespace tolvik::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// Pages 0 to 2 (with the file's own word 11 22 33 44 at 0x14), pages 60 to 70
// across the first erase-block boundary, and pages 127 and 128 across the second
// one and across 0x90000.
std::vector<HexBlock> LinFile() {
  // 0x600 bytes are the three 512-byte pages 0 to 2. The block at 0x87800 starts at page (0x87800
  // - 0x80000) / 512 = 60 and its 0x1600 bytes fill 11 pages, up to 70. The block at 0x8FE00 is
  // pages 127 and 128.
  Bytes first = PatternBytes(0x600, 11);
  first[0x14] = 0x11, first[0x15] = 0x22, first[0x16] = 0x33, first[0x17] = 0x44;
  return {
      {0x80000, first}, {0x87800, PatternBytes(0x1600, 12)}, {0x8FE00, PatternBytes(0x400, 13)}};
}
// 0x2000 bytes in all, the count that the programming and verifying lines report.
constexpr int kLinFileBytes = 0x600 + 0x1600 + 0x400;

// The whole flash holds a pattern, so any page the download leaves alone keeps visibly different
// bytes.
Bytes LinEarlierProgram() { return PatternBytes(kLinLargeFlashBytes, 42); }

// The flash after a download: the file in its pages, the word at 0x14.
Bytes Downloaded(Bytes before, const std::vector<HexBlock>& file, uint32_t source,
                 bool eraseAll = false) {
  // The word is erased first, so the checksum for source 0 is calculated over the flash with 0xFF
  // at 0x14 to 0x17.
  Bytes flash = ExpectedFlash(std::move(before), kLinFlashBase, file, eraseAll);
  for (int i = 0; i < 4; ++i) flash[0x14 + i] = 0xFF;
  // Source 1 writes a fixed constant. Source 2 and above write 0x44332211, which is the file's own
  // bytes 11 22 33 44 read least significant byte first.
  const uint32_t word = source == 0   ? CalculatedChecksum(flash)
                        : source == 1 ? 0x27011970u
                                      : 0x44332211u;
  PutWord14(flash, word);
  return flash;
}

// One decoded 0x06 0xB1 request: its letter, start address and byte count.
struct Command {
  uint8_t letter;
  uint32_t address;
  uint32_t count;
  bool operator==(const Command&) const = default;
};

class LinDownloadTest : public DownloadTest {
 protected:
  // Byte 2 is the letter, bytes 3 to 6 the address and bytes 7 and 8 the count, each least
  // significant byte first. For example, 00 78 08 00 gives 0x87800.
  std::vector<Command> Commands(uint8_t letter) const {
    std::vector<Command> found;
    for (const Bytes& r : recorder->RequestsStartingWith(0x06, 0xB1)) {
      if (r[2] != letter) continue;
      found.push_back(
          {r[2], uint32_t(r[3] | r[4] << 8 | r[5] << 16 | r[6] << 24), uint32_t(r[7] | r[8] << 8)});
    }
    return found;
  }
  // Each data request is one 0x06 byte plus 10 bytes for every 8-byte block.
  std::vector<size_t> DataRequestSizes() const {
    std::vector<size_t> sizes;
    for (const Bytes& r : recorder->RequestsStartingWith(0x06, 0x32)) sizes.push_back(r.size());
    return sizes;
  }
  // Fails the test, without stopping it, unless the line starts with the head and ends in " s".
  // strtod reads the number after the head and stops at the space.
  static double EraseSeconds(const std::string& line) {
    const std::string head = "   Time to Erase: ";
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " s");
    return std::strtod(line.c_str() + head.size(), nullptr);
  }
};

TEST_F(LinDownloadTest, WritesTheFileAndTheChecksumWordOfEachSource) {
  for (uint32_t source : {0u, 1u, 2u}) {
    SCOPED_TRACE(source);
    StartLin(source);
    UseHexFile(LinFile());
    Connect(LinTarget(LinEarlierProgram()));
    // A new view, so the log and boxes of the previous source are not counted again.
    view = RecordingView{};

    EXPECT_EQ(RunLinDownload(view), 1);

    EXPECT_EQ(sim->Flash(), Downloaded(LinEarlierProgram(), LinFile(), source));
    const std::string bytes = std::to_string(kLinFileBytes);
    // 16 pages are the 3 + 11 + 2 used pages of the file.
    EXPECT_EQ(view.log, (Log{"Programm...", "   Erasing 16 pages of 512 bytes each.",
                             "   Programming ... " + bytes + " bytes", "   Download complete",
                             "   Verifying ... " + bytes + " bytes",
                             "   Verify Complete, writing Checksum.", "   Writing Checksum ok"}));
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.ProgressPos(), 0);
    EXPECT_TRUE(StartRunConfigureEnabled());
  }
}

TEST_F(LinDownloadTest, ErasesRunsOfUsedPagesWithinEraseBlocksAndVerifiesEachUsedPage) {
  StartLin();
  UseHexFile(LinFile());
  Connect(LinTarget(LinEarlierProgram()));

  ASSERT_EQ(RunLinDownload(view), 1);

  // A run of used pages is cut at each 64-page erase block. Pages 60 to 70 become 0x800 bytes
  // (pages 60 to 63) and 0xE00 bytes (pages 64 to 70). Pages 127 and 128 are erased apart because
  // 128 starts the block at 0x90000.
  EXPECT_EQ(Commands(0x45), (std::vector<Command>{{0x45, 0x80000, 0x0600},
                                                  {0x45, 0x87800, 0x0800},
                                                  {0x45, 0x88000, 0x0E00},
                                                  {0x45, 0x8FE00, 0x0200},
                                                  {0x45, 0x90000, 0x0200}}));
  // The bar counts the pages of every erase command sent so far.
  const std::vector<int> erasing = {0, 3, 7, 14, 15, 16};
  // std::search looks for the cumulative page counts 3, 3+4, 7+7, 14+1 and 15+1 as one unbroken
  // stretch of progress positions.
  EXPECT_NE(std::search(view.progressPositions.begin(), view.progressPositions.end(),
                        erasing.begin(), erasing.end()),
            view.progressPositions.end());
  std::vector<uint32_t> verified;
  // Turns each verify address into a page index.
  for (const Command& c : Commands(0x56)) verified.push_back((c.address - 0x80000) / 512);
  // Every used page is verified in address order, then page 0 once more.
  EXPECT_EQ(verified, (std::vector<uint32_t>{0, 1, 2, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70,
                                             127, 128, 0}));
}

TEST_F(LinDownloadTest, SendsFramesOfFifteenRecordsAsCommandAndDataBlocks) {
  StartLin();
  const std::vector<HexBlock> file = {{0x80000, PatternBytes(256, 3)}};
  UseHexFile(file);
  Connect(LinTarget());

  ASSERT_EQ(RunLinDownload(view), 1);

  // The first write carries 240 bytes (fifteen records), the second the remaining 16, and the last
  // the 8 bytes at 0x80014 that hold the checksum word.
  EXPECT_EQ(Commands(0x57),
            (std::vector<Command>{{0x57, 0x80000, 240}, {0x57, 0x800F0, 16}, {0x57, 0x80014, 8}}));
  // 301 = 1 + 30 × 10, 21 = 1 + 2 × 10, and 11 = 1 + 10 for the checksum word.
  EXPECT_EQ(DataRequestSizes(), (std::vector<size_t>{301, 21, 11}));
  // The default target starts with its flash all 0xFF.
  EXPECT_EQ(sim->Flash(), Downloaded(Bytes(kLinLargeFlashBytes, 0xFF), file, 0));
}

TEST_F(LinDownloadTest, ARecordAcross0x90000LandsAtItsOwnAddress) {
  StartLin();
  const std::vector<HexBlock> file = {{0x80000, PatternBytes(64, 4)},
                                      {0x8FFF8, PatternBytes(16, 5)}};
  // Without the split at 64 KB, the 16-byte record at 0x8FFF8 runs on past 0x90000.
  UseHexFile(file, /*splitAt64k=*/false);
  Connect(LinTarget(LinEarlierProgram()));

  EXPECT_EQ(RunLinDownload(view), 1);

  // The box is shown, yet the run succeeds and the record's bytes land on both sides of 0x90000.
  EXPECT_EQ(view.boxes, Log{"Correct HEX-File for Blockmapping"});
  EXPECT_EQ(sim->Flash(), Downloaded(LinEarlierProgram(), file, 0));
}

TEST_F(LinDownloadTest, MassEraseReplacesThePageEraseAndTakesItsTime) {
  StartLin();
  projectState.massEraseEnabled = 1;
  UseHexFile(LinFile());
  Connect(LinTarget(LinEarlierProgram()));

  EXPECT_EQ(RunLinDownload(view), 1);

  EXPECT_EQ(sim->Flash(), Downloaded(LinEarlierProgram(), LinFile(), 0, /*eraseAll=*/true));
  // Asserted first, so that the three indexed lines below exist.
  ASSERT_GE(view.log.size(), 3u);
  EXPECT_EQ(view.log[0], "Mass Erasing ...");
  EXPECT_GE(EraseSeconds(view.log[1]), 5.0);
  EXPECT_EQ(view.log[2], "Programm...");
  EXPECT_EQ(LogCount("   Erasing 16 pages of 512 bytes each."), 0);
  EXPECT_EQ(view.log.back(), "   Writing Checksum ok");
  // One erase command with address 0x08000000 and count 0 takes the place of every page erase.
  EXPECT_EQ(Commands(0x45), (std::vector<Command>{{0x45, 0x08000000, 0}}));
}

TEST_F(LinDownloadTest, MassEraseAloneStopsAfterAConfirmedErase) {
  StartLin();
  projectState.massEraseEnabled = 1;
  projectState.programEnabled = 0;
  projectState.verifyEnabled = 0;
  UseHexFile(LinFile());
  Connect(LinTarget(LinEarlierProgram()));

  EXPECT_EQ(RunLinDownload(view), 1);

  // The whole flash is erased and nothing is written, not even the checksum word.
  EXPECT_EQ(sim->Flash(), Bytes(kLinLargeFlashBytes, 0xFF));
  ASSERT_EQ(view.log.size(), 3u);
  EXPECT_EQ(view.log[0], "Mass Erasing ...");
  EXPECT_GE(EraseSeconds(view.log[1]), 5.0);
  EXPECT_EQ(view.log[2], "Mass Erasing ok");
  EXPECT_TRUE(NoButtonTouched());
}

// Without programming nothing is written, the checksum word included: the pages
// are compared with what a download leaves, the word in page 0 with them.
TEST_F(LinDownloadTest, WithoutProgramThePagesAreComparedWithTheWordAndNothingIsWritten) {
  const Bytes downloaded = Downloaded(LinEarlierProgram(), LinFile(), 0);
  Bytes withoutWord = downloaded;
  for (int i = 0; i < 4; ++i) withoutWord[0x14 + i] = 0xFF;
  const std::string verifying = "   Verifying ... " + std::to_string(kLinFileBytes) + " bytes";
  // Even with verify off, a run without programming starts with the verifying line. It succeeds
  // only on the board that holds the calculated word.
  for (uint32_t verify : {1u, 0u}) {
    SCOPED_TRACE(verify);
    for (const Bytes& board : {downloaded, withoutWord}) {
      const bool holdsTheWord = board == downloaded;
      StartLin();
      projectState.programEnabled = 0;
      projectState.verifyEnabled = verify;
      UseHexFile(LinFile());
      Connect(LinTarget(board));
      view = RecordingView{};

      EXPECT_EQ(RunLinDownload(view), holdsTheWord ? 1 : 0);

      EXPECT_EQ(sim->Flash(), board);
      EXPECT_TRUE(Commands(0x45).empty());
      EXPECT_TRUE(Commands(0x57).empty());
      EXPECT_EQ(view.log.front(), verifying);
      EXPECT_EQ(view.log.back(),
                holdsTheWord ? "   Verify Complete." : "   Check setup and try downloading again.");
    }
  }
}

TEST_F(LinDownloadTest, APageThatDiffersStopsTheRunBeforeTheChecksumWord) {
  StartLin();
  projectState.programEnabled = 0;
  // Page 0 holds the word at 0x14, so the differing byte is put in page 1.
  const std::vector<HexBlock> file = {{0x80000, PatternBytes(0x400, 6)}};  // pages 0 and 1
  UseHexFile(file);
  Bytes flash = Downloaded(LinEarlierProgram(), file, 0);
  // One bit of page 1 flipped: its sum is off by 0x10, up or down.
  flash[0x200] ^= 0x10;
  // Byte 0x200 is the low byte of page 1's first 16-bit word. If the flip set the bit, the page
  // sum grew by 0x10; otherwise it shrank by 0x10.
  const int difference = (flash[0x200] & 0x10) ? 0x10 : -0x10;
  Connect(LinTarget(flash));

  EXPECT_EQ(RunLinDownload(view), 0);

  uint32_t need = 0;
  const Bytes& bytes = file[0].bytes;
  // The expected page sum adds page 1's 16-bit little-endian words from the file.
  for (int i = 0x200; i < 0x400; i += 2) need += bytes[i] | (bytes[i + 1] << 8);
  const std::string line = "CRC-Error in Page: 1 Get: " + Hex8(need + difference) +
                           "  Need: " + Hex8(need) + "   Difference: " + std::to_string(difference);
  // The error line appears twice before the closing line, and no checksum word is written.
  EXPECT_EQ(view.log, (Log{"   Verifying ... 1024 bytes", line, line,
                           "   Check setup and try downloading again."}));
  EXPECT_TRUE(Commands(0x57).empty());
  EXPECT_EQ(sim->Flash(), flash);
  EXPECT_EQ(view.ProgressPos(), 0);
  EXPECT_TRUE(StartRunConfigureEnabled());
}

}  // namespace
}  // namespace tolvik::testing
