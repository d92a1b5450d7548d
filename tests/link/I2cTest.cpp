/*
 * Checks the I2C request packets byte for byte, and how the I2C identification reads the target's
 * identity text from the LinkTest fixture's scripted dongle on its virtual clock. IdentifyI2cTest
 * opens the dongle in SetUp, so each test sees only the identification's own calls. Answers are
 * scripted as timed chunks, which shows how the reader joins them, judges them and waits for them.
 */
#include "LinkFixture.h"
#include "link/I2cPackets.h"
#include "link/LateAnswer.h"

namespace tolvik::testing {
namespace {

TEST(I2cPacketTest, ReferencePacketsAndLengths) {
  // With no data, N is 5: the command byte plus four address bytes. The packet is then 9 bytes.
  // The last byte makes everything from index 2 on sum to zero: 0x05+0x52+0x08+0xA1 = 0x100.
  EXPECT_EQ(BuildI2cPacket(kI2cRun, 0x00080000, nullptr, 0),
            (Bytes{0x07, 0x0E, 0x05, 0x52, 0x00, 0x08, 0x00, 0x00, 0xA1}));
  const uint8_t allPages = 0;
  // With one data byte, N is 6, and 0x06+0x45+0xB5 = 0x100, again zero in eight bits.
  EXPECT_EQ(BuildI2cPacket(kI2cErase, 0, &allPages, 1),
            (Bytes{0x07, 0x0E, 0x06, 0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB5}));

  const Bytes data(240, 0x5A);
  const Bytes write = BuildI2cPacket(kI2cWrite, 0x0001F0, data.data(), data.size());
  // 240 data bytes plus 9 of framing: two header bytes, N, the command byte, four address bytes
  // and the checksum.
  ASSERT_EQ(write.size(), 249u);
  // N counts the data plus five: 240 + 5.
  EXPECT_EQ(write[2], 245);
  // The address goes out big-endian in bytes 4 to 7.
  EXPECT_EQ((Bytes{write[4], write[5], write[6], write[7]}), (Bytes{0x00, 0x00, 0x01, 0xF0}));
  uint8_t sum = 0;
  // An 8-bit wraparound sum from N through the checksum byte.
  for (size_t i = 2; i < write.size(); ++i) sum = static_cast<uint8_t>(sum + write[i]);
  EXPECT_EQ(sum, 0);

  // N is one byte: more data than it can count gives no packet at all.
  const Bytes tooMuch(kI2cMaxDataBytes + 1, 0);
  EXPECT_TRUE(BuildI2cPacket(kI2cWrite, 0, tooMuch.data(), tooMuch.size()).empty());
}

class IdentifyI2cTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    OpenDongle();
    // Set before the test so it can see whether identification overwrites the status text.
    projectState.linkStatusText = "Dongle Ok";
  }
  // 24 characters; the last two come back as spaces.
  const std::string identity = "KRX-5510 boot 3.1  12345";
};

TEST_F(IdentifyI2cTest, IdentityInTwoTransfersWithItsLastTwoCharactersBlanked) {
  const Bytes text(identity.begin(), identity.end());
  // The second part arrives long after the first pause.
  device.AnswerNextWrite(
      {{Bytes(text.begin(), text.begin() + 10), 0}, {Bytes(text.begin() + 10, text.end()), 120}});

  // The first 10 bytes come at once and the rest after 120 ms. One read per chunk, after a single
  // one-byte 0x08 request.
  EXPECT_EQ(IdentifyI2cTarget(), 1);
  EXPECT_EQ(Status(), "KRX-5510 boot 3.1  123  ");
  EXPECT_EQ(projectState.usbSpeedText, "100 KBaud");
  EXPECT_EQ(device.Writes(), std::vector<Bytes>{{0x08}});
  EXPECT_EQ(device.Count(Call::kRead), 2u);
  // The window's messages were pumped while the second part was awaited.
  EXPECT_GT(pumps, 0);
}

TEST_F(IdentifyI2cTest, TheReaderPausesBeforeEachPollingPass) {
  device.AnswerNextWrite(Bytes(identity.begin(), identity.end()));
  const uint64_t start = clock.NowMs();
  EXPECT_EQ(IdentifyI2cTarget(), 1);
  // The whole answer is there at once, yet 50 ms pass, so the pause comes before the first poll.
  EXPECT_EQ(clock.NowMs() - start, 50u);
}

TEST_F(IdentifyI2cTest, DongleStatusByteInPlaceOfTheText) {
  const std::tuple<uint8_t, const char*> rows[] = {{0x08, "Timeout"}, {0x07, "No Acknowlegde"}};
  for (const auto& [code, headline] : rows) {
    // More bytes follow, but the first chunk already decides.
    device.AnswerNextWrite({{Bytes{code, 'a', 'b'}, 0}, {Bytes(21, 'c'), 100}});
    const uint64_t start = clock.NowMs();
    // The code byte in the first chunk ends it after the 50 ms pause; the chunk due at 100 ms is
    // never awaited.
    EXPECT_EQ(IdentifyI2cTarget(), 0);
    EXPECT_EQ(Status(), headline);
    EXPECT_EQ(Detail(), "No response");
    EXPECT_EQ(clock.NowMs() - start, 50u);
  }
  // In a later chunk the same byte is ordinary text.
  device.AnswerNextWrite(
      {{Bytes(12, 'k'), 0},
       {Bytes{0x07, 0x08, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, 100}});
  EXPECT_EQ(IdentifyI2cTarget(), 1);
  // 12 'k', the two code bytes and 10 'x' make 24. Blanking the last two leaves 8 'x' and two
  // spaces.
  EXPECT_EQ(Status(), "kkkkkkkkkkkk\x07\x08xxxxxxxx  ");
}

TEST_F(IdentifyI2cTest, NoTargetOnTheBus) {
  Bytes text(24, 'z');
  text[0] = 0x00;
  device.AnswerNextWrite(text);

  // A leading zero byte means no target. A box asks for the I2C connection, the status text from
  // SetUp stays, and the speed text becomes unknown.
  EXPECT_EQ(IdentifyI2cTarget(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Please connect Dongle to I2C"});
  EXPECT_EQ(Status(), "Dongle Ok");
  EXPECT_EQ(projectState.usbSpeedText, " unknown ");
}

TEST_F(IdentifyI2cTest, Failures) {
  struct Row {
    Call failing;
    const char* headline;
    const char* detail;
    uint32_t shortReads;
  };
  const Row rows[] = {
      {Call::kPurge, "Can\xB4t clear USB Buffers", "IO Error", 0},
      {Call::kWrite, "Can\xB4t send data", "IO Error", 0},
      {Call::kQueue, "Can\xB4t get Device Status", "IO Error", 0},
      {Call::kRead, "Can\xB4t read data", "IO Error", 0},
      {Call::kOpen, "Length error", "Less bytes received than expected", 1},
  };
  // Every write is answered, so each row fails only through its own scripted fault.
  device.AnswerEveryWrite(Bytes(identity.begin(), identity.end()));
  for (const Row& row : rows) {
    // The answer the row before left unread is dropped first, not by this row's call.
    DrainUnreadAnswer();
    // kOpen marks the row where no call fails; its fault is the short read, which gives the length
    // error. The other rows pass 0 to ShortenReads and so clear the earlier setting.
    if (row.failing != Call::kOpen) device.FailCall(row.failing, kFtIoError);
    device.ShortenReads(row.shortReads);
    EXPECT_EQ(IdentifyI2cTarget(), 0) << row.headline;
    EXPECT_EQ(Status(), row.headline);
    EXPECT_EQ(Detail(), row.detail);
  }
  // None of these I2C failures raises a box.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(IdentifyI2cTest, SilentDongleEndsAtTheTimeLimit) {
  const uint64_t start = clock.NowMs();
  // No answer is scripted. It ends as a read failure with Timeout, at most 50 ms past the limit.
  EXPECT_EQ(IdentifyI2cTarget(), 0);
  EXPECT_EQ(Status(), "Can\xB4t read data");
  EXPECT_EQ(Detail(), "Timeout");
  EXPECT_GE(clock.NowMs() - start, uint64_t{kDefaultAnswerTimeoutMs});
  EXPECT_LE(clock.NowMs() - start, uint64_t{kDefaultAnswerTimeoutMs} + 50);
}

}  // namespace
}  // namespace tolvik::testing
