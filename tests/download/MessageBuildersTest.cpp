/*
 * Unit-tests the builders of I2C packets and LIN messages, the checks on command status and status
 * replies, and the page-run and record-frame helpers. SetUp resets the project state to the LIN
 * startup defaults. Message boxes go to the fixture's list, so a test can see which failures show
 * one. TearDown removes the sink. AddRecord appends at hexRecordCount, so records are indexed in
 * the order they are added.
 */
#include <gtest/gtest.h>

#include <vector>

#include "download/I2cDownloadPackets.h"
#include "download/LinMessages.h"
#include "download/LinPages.h"
#include "download/LinStatus.h"
#include "download/RecordFrames.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

using Bytes = std::vector<uint8_t>;

// The LIN checksum computed here on its own: add with end-around carry, complement.
uint8_t LinSum(const Bytes& bytes) {
  uint32_t sum = 0;
  for (uint8_t b : bytes) {
    sum += b;
    // End-around carry: 0xA5 + 0x80 = 0x125, which becomes 0x26.
    if (sum > 255) sum -= 255;
  }
  return static_cast<uint8_t>(~sum);
}

class MessageBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState, kLinVariant);
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override { SetMessageBoxSink({}); }

  void AddRecord(uint32_t address, uint8_t length) {
    HexRecord& r = projectState.HexRecordTable[projectState.hexRecordCount++];
    r.valid = 1;
    r.length = length;
    r.SetAddress(address);
    // Each data byte is the low byte of its own address, so joined frame data shows which
    // addresses it came from.
    for (uint8_t i = 0; i < length; ++i) r.data[i] = static_cast<uint8_t>(address + i);
  }

  std::vector<std::string> boxes;
};

TEST_F(MessageBuildersTest, I2cPacketsCarryHeaderAddressDataAndChecksum) {
  // The last byte makes all bytes from index 2 on sum to zero: 0x06 + 0x45 = 0x4B, and -0x4B is
  // 0xB5.
  EXPECT_EQ(BuildI2cEraseAllPacket(), (Bytes{0x07, 0x0E, 0x06, 0x45, 0, 0, 0, 0, 0x00, 0xB5}));
  // Page 0x41 starts at 0x8200.
  const Bytes page = BuildI2cErasePagePacket(0x41);
  // The address 0x8200 goes most significant byte first, followed by a count of one page.
  EXPECT_EQ(page, (Bytes{0x07, 0x0E, 0x06, 0x45, 0x00, 0x00, 0x82, 0x00, 0x01,
                         static_cast<uint8_t>(-(0x06 + 0x45 + 0x82 + 0x01))}));

  const Bytes data(240, 0x5A);
  const Bytes write = BuildI2cWritePacket(0x01E0, data);
  // 249 = 8 header bytes + 240 data bytes + 1 checksum byte. The length byte 245 counts the data,
  // the letter and the four address bytes.
  ASSERT_EQ(write.size(), 249u);
  EXPECT_EQ(write[2], 245);
  EXPECT_EQ(write[3], 0x57);
  // Unlike the LIN messages, the I2C address is sent most significant byte first.
  EXPECT_EQ(Bytes(write.begin() + 4, write.begin() + 8), (Bytes{0, 0, 0x01, 0xE0}));
  uint8_t sum = 0;
  for (size_t i = 2; i < write.size(); ++i) sum = static_cast<uint8_t>(sum + write[i]);
  EXPECT_EQ(sum, 0);
}

TEST_F(MessageBuildersTest, VerifyPacketCarriesEachByteRotatedLeftByThree) {
  const Bytes verify = BuildI2cVerifyPacket(0x10, Bytes{0x81, 0xFF, 0x01, 0x00, 0x20});
  EXPECT_EQ(verify[3], 0x56);
  // The data follows the 8-byte header. 0x81 rotated left by three is 0x0C, 0x01 becomes 0x08 and
  // 0x20 becomes 0x01.
  EXPECT_EQ(Bytes(verify.begin() + 8, verify.end() - 1), (Bytes{0x0C, 0xFF, 0x08, 0x00, 0x01}));
  uint8_t sum = 0;
  for (size_t i = 2; i < verify.size(); ++i) sum = static_cast<uint8_t>(sum + verify[i]);
  EXPECT_EQ(sum, 0);
}

TEST_F(MessageBuildersTest, LinCommandMessagesHoldLetterAddressAndCountLeastSignificantFirst) {
  struct Case {
    LinMessage message;
    Bytes bytes2to9;
  } cases[] = {
      {BuildMassEraseMessage(), {0x45, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0xFF}},
      {BuildPageEraseMessage(60, 4), {0x45, 0x00, 0x78, 0x08, 0x00, 0x00, 0x08, 0xFF}},
      {BuildPageEraseMessage(64, 7), {0x45, 0x00, 0x80, 0x08, 0x00, 0x00, 0x0E, 0xFF}},
      {BuildWriteMessage(0x80120, 240), {0x57, 0x20, 0x01, 0x08, 0x00, 0xF0, 0x00, 0xFF}},
      {BuildPageVerifyMessage(0), {0x56, 0x00, 0x00, 0x08, 0x00, 0x00, 0x02, 0xFF}},
      {BuildWriteMessage(kChecksumWordAddress, kChecksumWriteBytes),
       {0x57, 0x14, 0x00, 0x08, 0x00, 0x08, 0x00, 0xFF}},
  };
  // Each message is 0x06, 0xB1, the letter, a little-endian address, a little-endian byte count,
  // 0xFF and the checksum. Page 60 gives 0x80000 + 60 × 512 = 0x87800, and 4 pages give 0x800
  // bytes.
  for (const Case& c : cases) {
    const Bytes m(c.message.begin(), c.message.end());
    EXPECT_EQ(m[0], 0x06);
    EXPECT_EQ(m[1], 0xB1);
    EXPECT_EQ(Bytes(m.begin() + 2, m.begin() + 10), c.bytes2to9);
    // The checksum covers bytes 1 to 9, the 0xB1 included but not the leading 0x06.
    EXPECT_EQ(m[10], LinSum(Bytes(m.begin() + 1, m.begin() + 10)));
  }
}

TEST_F(MessageBuildersTest, DataMessagesSendEightBytesABlockAndFillTheLastWithFF) {
  // Five bytes make one block, padded with three 0xFF.
  const Bytes five = BuildDataMessages(Bytes{1, 2, 3, 4, 5});
  EXPECT_EQ(five, (Bytes{0x06, 0x32, 1, 2, 3, 4, 5, 0xFF, 0xFF, 0xFF,
                         LinSum(Bytes{0x32, 1, 2, 3, 4, 5, 0xFF, 0xFF, 0xFF})}));

  Bytes full(240);
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint8_t>(i * 7);
  const Bytes blocks = BuildDataMessages(full);
  // 301 = one 0x06 + 30 blocks of 10 bytes (0x32, eight data bytes, checksum).
  ASSERT_EQ(blocks.size(), 301u);
  for (size_t b = 0; b < 30; ++b) {
    // Block b starts at 1 + 10b, and its checksum is at 10 + 10b.
    const Bytes block(blocks.begin() + 1 + 10 * b, blocks.begin() + 1 + 10 * b + 9);
    EXPECT_EQ(block[0], 0x32);
    EXPECT_EQ(Bytes(block.begin() + 1, block.end()),
              Bytes(full.begin() + 8 * b, full.begin() + 8 * b + 8));
    EXPECT_EQ(blocks[10 + 10 * b], LinSum(block)) << "block " << b;
  }
  // 16 bytes: 1 + 2 × 10.
  EXPECT_EQ(BuildDataMessages(Bytes(16, 0)).size(), 21u);
}

TEST_F(MessageBuildersTest, ChecksumWordGoesAsOneBlockLeastSignificantByteFirst) {
  const LinMessage m = BuildChecksumWordMessage(0x27011970);
  // 0x27011970 goes out as 70 19 01 27, padded with four 0xFF.
  EXPECT_EQ(Bytes(m.begin(), m.end()),
            (Bytes{0x06, 0x32, 0x70, 0x19, 0x01, 0x27, 0xFF, 0xFF, 0xFF, 0xFF,
                   LinSum(Bytes{0x32, 0x70, 0x19, 0x01, 0x27, 0xFF, 0xFF, 0xFF, 0xFF})}));
}

TEST_F(MessageBuildersTest, CommandStatusPassesZeroAndMaskedOneOnly) {
  struct Case {
    uint8_t status, mask;
    bool failed;
  } cases[] = {{0, 0, false}, {0, 8, false}, {1, 8, false}, {1, 2, false},
               {1, 0, true},  {2, 8, true},  {8, 8, true},  {0xFF, 2, true}};
  for (const Case& c : cases) {
    boxes.clear();
    // Returns true on failure and shows the box exactly then. In these cases only status 0, or
    // status 1 with a non-zero mask, passes.
    EXPECT_EQ(CheckCommandStatus(c.status, c.mask), c.failed)
        << int(c.status) << "/" << int(c.mask);
    EXPECT_EQ(boxes, c.failed ? std::vector<std::string>{"Command not sucessful"}
                              : std::vector<std::string>{});
  }
}

TEST_F(MessageBuildersTest, StatusReplyIsValidWhenByteEightComplementsTheSumWithThePid) {
  // 0x73 + '2' (0x32) = 0xA5; + 0x80 = 0x125 -> 0x26; complement 0xD9.
  uint8_t reply[9] = {0x00, 0x32, 0x00, 0x80, 0, 0, 0, 0, 0xD9};
  // StatusReplySum starts at 0x73 and adds bytes 0 to 7 with end-around carry.
  EXPECT_EQ(StatusReplySum(reply), 0x26);
  EXPECT_TRUE(StatusReplyValid(reply));
  reply[8] = 0xD8;
  EXPECT_FALSE(StatusReplyValid(reply));
  // Nothing received: the expected checksum is the complement of the PID.
  const uint8_t zeros[9] = {};
  EXPECT_EQ(static_cast<uint8_t>(~StatusReplySum(zeros)), 0x8C);
}

TEST_F(MessageBuildersTest, EraseRunsStopAtGapsAndEraseBlockEnds) {
  for (uint32_t p :
       {0u, 2u, 60u, 61u, 62u, 63u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 127u, 128u, 186u, 187u}) {
    // Marks the used pages. Page 1, 59 and 71 to 126, among others, stay unused.
    projectState.PageMap[p] = 1;
  }
  EXPECT_EQ(UsedRunLength(0), 1u);   // page 1 unused
  EXPECT_EQ(UsedRunLength(60), 4u);  // ends with block 0..63
  EXPECT_EQ(UsedRunLength(64), 7u);
  EXPECT_EQ(UsedRunLength(127), 1u);  // 128 lies in the next block
  EXPECT_EQ(UsedRunLength(128), 1u);
  EXPECT_EQ(UsedRunLength(186), 2u);  // the window ends at 187
  // The highest marked page is 187. With none marked the result is 0, the same as when only page 0
  // is used.
  EXPECT_EQ(HighestUsedPage(), 187u);
  projectState.PageMap.fill(0);
  EXPECT_EQ(HighestUsedPage(), 0u);
}

TEST_F(MessageBuildersTest, FramesJoinContiguousNeighboursUpToTheRecordLimit) {
  for (uint32_t i = 0; i < 16; ++i) AddRecord(0x1000 + 16 * i, 16);  // 0..15 contiguous
  AddRecord(0x2000, 5);                                              // 16: after a gap
  AddRecord(0x2005, 3);                                              // 17: joins 16
  AddRecord(0x2004, 4);                                              // 18: overlaps, new frame
  projectState.recordsPerFrame = 15;

  const RecordFrame first = NextRecordFrame(0);
  // The frame stops at 15 records even though record 15 still follows on contiguously.
  EXPECT_EQ(first.recordCount, 15u);
  EXPECT_EQ(first.data.size(), 240u);
  EXPECT_EQ(first.lastRecordAddress, 0x10E0u);
  // EndAddress is the last record's address plus its length: 0x10E0 + 16.
  EXPECT_EQ(first.EndAddress(), 0x10F0u);
  // NextRecord is the index after the frame's last record, here 15.
  const RecordFrame second = NextRecordFrame(first.NextRecord());
  EXPECT_EQ(second.recordCount, 1u);  // the record after it starts past a gap
  const RecordFrame third = NextRecordFrame(second.NextRecord());
  EXPECT_EQ(third.address, 0x2000u);
  EXPECT_EQ(third.recordCount, 2u);
  // The low bytes of 0x2000 to 0x2004 and of 0x2005 to 0x2007 run on as 00 to 07.
  EXPECT_EQ(third.data, (Bytes{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}));
  const RecordFrame last = NextRecordFrame(third.NextRecord());
  EXPECT_EQ(last.recordCount, 1u);
  // After the final frame, NextRecord equals the record count.
  EXPECT_EQ(last.NextRecord(), projectState.hexRecordCount);
}

}  // namespace
}  // namespace tolvik
