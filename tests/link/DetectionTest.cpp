/*
 * Tests dongle detection, connection and text reads through LinkTest's scripted device, which
 * records calls and writes, answers writes, and can fail a chosen call or shorten reads. The
 * fixture also provides a fake clock and counts window message pumps. Begin selects a variant, and
 * Status and Detail read the headline and detail that the link reports.
 */
#include "LinkFixture.h"
#include "link/DongleDetection.h"

namespace tolvik::testing {
namespace {

using DetectionTest = LinkTest;

// For each variant and answer byte, the row gives the result, headline and detail. 0x06 is the I2C
// answer and 0x04 the LIN answer; the other variant's answer asks for a dongle change, 0x07 means
// no answer, and any other byte is a timeout.
TEST_F(DetectionTest, AnswerToTheInitialisationByteByVariant) {
  struct Row {
    uint8_t variant;
    uint8_t answer;
    int result;
    const char* headline;
    const char* detail;
  };
  const Row rows[] = {
      {kI2cVariant, 0x06, 1, "Dongle Ok", ""},
      {kLinVariant, 0x04, 1, "Dongle Ok", ""},
      {kI2cVariant, 0x04, 0, "Detect LIN-Dongle", "Change Dongle"},
      {kLinVariant, 0x06, 0, "Detect I2C-Dongle", "Change Dongle"},
      {kI2cVariant, 0x07, 0, "Dongle not Ok", "No answer from Dongle"},
      {kLinVariant, 0x07, 0, "Dongle not Ok", "No answer from Dongle"},
      {kI2cVariant, 0x08, 0, "Data Frame Error", "Timeout"},
      {kLinVariant, 0x00, 0, "Data Frame Error", "Timeout"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.variant) << " answer " << int(row.answer));
    Begin(row.variant);
    device.AnswerNextWrite(Bytes{row.answer});

    EXPECT_EQ(DetectDongle(), row.result);
    EXPECT_EQ(Status(), row.headline);
    EXPECT_EQ(Detail(), row.detail);
    EXPECT_EQ(projectState.dongleOk, uint32_t(row.result));
  }
}

// The first detection opens and sets up the dongle. Once dongleOpen is 1, a later detection skips
// the open and starts with a purge.
TEST_F(DetectionTest, FirstStartOpensAndSetsUpTheDongleLaterStartsOnlyAsk) {
  device.AnswerNextWrite(Bytes{0x06});
  ASSERT_EQ(DetectDongle(), 1);
  const std::vector<std::string> firstCalls(device.Calls().begin(), device.Calls().begin() + 5);
  EXPECT_EQ(firstCalls, (std::vector<std::string>{"Open 90477967", "Latency 2", "Purge 1",
                                                  "Purge 1", "Write"}));
  EXPECT_EQ(device.Writes(), std::vector<Bytes>{{0x02}});
  EXPECT_EQ(projectState.dongleOpen, 1u);

  device.ForgetCalls();
  device.AnswerNextWrite(Bytes{0x07});
  EXPECT_EQ(DetectDongle(), 0);
  EXPECT_EQ(device.Count(Call::kOpen), 0u);
  EXPECT_EQ(device.Calls()[0], "Purge 1");
  // A refused answer leaves the flag of the earlier success.
  EXPECT_EQ(projectState.dongleOk, 1u);
}

TEST_F(DetectionTest, TheChosenSerialNumberIsOpened) {
  SetDongleSerial("FT7Q2X1A");
  device.AnswerNextWrite(Bytes{0x06});
  EXPECT_EQ(DetectDongle(), 1);
  EXPECT_EQ(device.LastOpenedSerial(), "FT7Q2X1A");
}

// nth picks which occurrence of the call fails, so the two purges can be told apart. setUp is true
// when the failure comes after the open, latency and first purge have succeeded. In that case
// dongleOpen stays 1, nothing is closed, and the retry does not open again.
TEST_F(DetectionTest, DriverFailuresWhileConnecting) {
  struct Row {
    const char* name;
    Call failing;
    uint32_t nth;
    const char* headline;
    bool handleGivenUp;  // closed again after a successful open
  };
  const Row rows[] = {
      {"open", Call::kOpen, 1, "Can\xB4t find USB-Dongle, please check", false},
      {"latency", Call::kLatency, 1, "Can\xB4t set Latency Timer", true},
      {"first purge", Call::kPurge, 1, "Can\xB4t clear USB Buffers", true},
      {"second purge", Call::kPurge, 2, "Can\xB4t clear USB Buffers", false},
      {"write", Call::kWrite, 1, "Can\xB4t send Ini Data", false},
      {"queue", Call::kQueue, 1, "Can\xB4t get Device Status", false},
      {"read", Call::kRead, 1, "Can\xB4t read data", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Begin(kI2cVariant);
    device.ForgetCalls();
    // Every write is answered, so the retry after the failure also gets 0x06.
    device.AnswerEveryWrite({0x06});
    device.FailCall(row.failing, kFtIoError, row.nth);

    EXPECT_EQ(DetectDongle(), 0);
    EXPECT_EQ(Status(), row.headline);
    EXPECT_EQ(Detail(), "IO Error");
    EXPECT_EQ(device.Count(Call::kClose), row.handleGivenUp ? 1u : 0u);
    const bool setUp = row.failing != Call::kOpen && row.failing != Call::kLatency &&
                       !(row.failing == Call::kPurge && row.nth == 1);
    EXPECT_EQ(projectState.dongleOpen, setUp ? 1u : 0u);
    EXPECT_EQ(projectState.dongleOk, 0u);

    // Whatever failed, the next Start gets through, opening again only if needed.
    device.ForgetCalls();
    EXPECT_EQ(DetectDongle(), 1);
    EXPECT_EQ(device.Count(Call::kOpen), setUp ? 0u : 1u);
  }
}

TEST_F(DetectionTest, ConnectIdentifiesTheTargetOfTheVariant) {
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(Bytes{'5', '5', '1', '0', ' ', 'r', 'e', 'v', ' ', 'B', ' ', ' ',
                               ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'x', 'y'});
  EXPECT_EQ(ConnectDongle(), 1);
  EXPECT_EQ(Status(), "5510 rev B              ");
  // Connecting writes the detection byte 0x02 and then 0x08 to identify the target.
  EXPECT_EQ(device.Writes(), (std::vector<Bytes>{{0x02}, {0x08}}));

  Begin(kLinVariant);
  device.ForgetCalls();
  // Under LIN, an I2C answer stops the connection after detection, so only one write is made.
  device.AnswerNextWrite(Bytes{0x06});  // an I2C dongle: no target is asked
  EXPECT_EQ(ConnectDongle(), 0);
  EXPECT_EQ(Status(), "Detect I2C-Dongle");
  EXPECT_EQ(device.Writes().size(), 1u);
}

class DongleTextTest : public LinkTest {
 protected:
  // A fixed 30-character pattern shows exactly which bytes a read overwrote.
  std::string text = "abcdefghijklmnopqrstuvwxyz1234";
};

TEST_F(DongleTextTest, TextInTwoTransfersIsStoredInOrder) {
  OpenDongle();
  const std::string revision = "FW 2.17 build 0412 / LIN+I2C  ";
  // The reply arrives in two parts: 12 bytes at once and the remaining 18 after a delay of 40. The
  // text must still be assembled in order from two reads.
  device.AnswerNextWrite({{Bytes(revision.begin(), revision.begin() + 12), 0},
                          {Bytes(revision.begin() + 12, revision.end()), 40}});

  EXPECT_EQ(ReadDongleText(2, text), 1);
  EXPECT_EQ(text, revision);
  EXPECT_EQ(device.Writes(), (std::vector<Bytes>{{0x03, 0x02}}));
  EXPECT_EQ(device.Count(Call::kRead), 2u);
  // The window's messages were pumped while the second part was awaited.
  EXPECT_GT(pumps, 0);
}

TEST_F(DongleTextTest, FailuresLeaveThePatternWhereNothingArrived) {
  OpenDongle();
  device.AnswerNextWrite({{Bytes(12, 'Z'), 0}});  // the rest never comes
  // The timeout is measured on the fake clock, so exactly 500 must pass. The 12 bytes that did
  // arrive replace the start of the pattern.
  SetAnswerTimeoutMs(500);
  const uint64_t start = clock.NowMs();

  EXPECT_EQ(ReadDongleText(1, text), 0);
  EXPECT_EQ(Status(), "Can\xB4t read data");
  EXPECT_EQ(Detail(), "Timeout");
  EXPECT_EQ(clock.NowMs() - start, 500u);
  EXPECT_EQ(text, "ZZZZZZZZZZZZmnopqrstuvwxyz1234");

  text = "abcdefghijklmnopqrstuvwxyz1234";
  device.AnswerNextWrite(Bytes(30, 'Q'));
  // A short read is a length error, and the text is left as it was.
  device.ShortenReads(1);
  EXPECT_EQ(ReadDongleText(1, text), 0);
  EXPECT_EQ(Status(), "Length error");
  EXPECT_EQ(Detail(), "Less bytes received than expected");
  EXPECT_EQ(text, "abcdefghijklmnopqrstuvwxyz1234");

  device.FailCall(Call::kWrite, kFtIoError);
  EXPECT_EQ(ReadDongleText(1, text), 0);
  EXPECT_EQ(Status(), "Can\xB4t send data");
  device.FailCall(Call::kPurge, kFtIoError);
  EXPECT_EQ(ReadDongleText(1, text), 0);
  EXPECT_EQ(Status(), "Can\xB4t clear USB Buffers");
  // Each failure is reported through the status only, never through a message box.
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace tolvik::testing
