/*
 * Checks the LIN message builders and their checksums against reference bytes, then the LIN status
 * read and target identification on the scripted dongle. Each checksum is an end-around sum,
 * complemented. The classic form covers the eight data bytes; the enhanced form adds the PID. The
 * identification tests answer each write in order (two acknowledges, then a status frame) and
 * check which messages went out and what project state was set.
 */
#include "LinkFixture.h"
#include "link/LateAnswer.h"
#include "link/LinFrames.h"
#include "platform/Format.h"

namespace tolvik::testing {
namespace {

// Copies the whole fixed-size message, the leading 0x06 included.
Bytes AsBytes(const LinFrameMessage& m) { return Bytes(m.begin(), m.end()); }

// A status frame R0..R8 whose R8 is the enhanced checksum with the status PID.
Bytes StatusFrame(uint8_t cpuLetter, uint8_t pid = 0x73) {
  Bytes frame = {0x00, cpuLetter, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78};
  uint32_t sum = pid;
  // Each step over 255 takes off 255, not 256. For '2' with PID 0x73 the sum runs 115, 165, 183,
  // 235, then 321 drops to 66, then 186. R8 is the low byte of ~186, which is 0x45.
  for (uint8_t b : frame) {
    sum += b;
    if (sum > 255) sum -= 255;
  }
  frame.push_back(static_cast<uint8_t>(~sum));
  return frame;
}

TEST(LinChecksumTest, ReferenceMessagesWithTheDefaultIdentifiers) {
  // Layout: byte 0 is 0x06, byte 1 the PID, bytes 2 to 9 the data, byte 10 the checksum. The 0x80
  // here is enhanced: 0xF0+0x4C = 0x13C, which drops to 61. Each 0xFF leaves the sum unchanged,
  // 0x42 brings it to 127, and the complement is 0x80.
  EXPECT_EQ(AsBytes(LinDownloadCommand(0xF0)),
            (Bytes{0x06, 0xF0, 0x4C, 0xFF, 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}));
  EXPECT_EQ(AsBytes(LinRestartFrame(0xF0)),
            (Bytes{0x06, 0xF0, 0x52, 0xFF, 0xBD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
  // This 0x9D is a classic sum. Bytes 2 to 9 give 98, whose complement is 0x9D; the PID 0x3C is
  // left out.
  EXPECT_EQ(AsBytes(LinAssignRequest(0, 0xF0)),
            (Bytes{0x06, 0x3C, 0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x00, 0x00, 0xF0, 0x9D}));
}

TEST(LinChecksumTest, EndAroundCarryAndWhichBytesEachChecksumCovers) {
  // Eight 0xFF: the sum stays at 255 after every step (255 itself is not reduced).
  const uint8_t allOnes[11] = {0x06, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LinClassicChecksum(allOnes), 0x00);
  // 0x80 + 0x80 = 0x100 > 255, so 255 is taken off: 1, complement 0xFE.
  const uint8_t carry[11] = {0x06, 0x55, 0x80, 0x80, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(LinClassicChecksum(carry), 0xFE);
  // The enhanced checksum adds the PID: 0x55 + 1 = 0x56, complement 0xA9.
  EXPECT_EQ(LinEnhancedChecksum(carry), 0xA9);

  // The tail form sees the 9 bytes just before the given position.
  uint8_t buffer[25] = {0x06};
  // Bytes 1 to 10 of each message are copied, so each checksum lands at buffer[10] and buffer[20]
  // with its PID and data right before it.
  for (int i = 0; i < 10; ++i) buffer[1 + i] = LinDownloadCommand(0xF0)[1 + i];
  for (int i = 0; i < 10; ++i) buffer[11 + i] = LinRestartFrame(0xF0)[1 + i];
  // At position 10 the nine bytes are the download command's PID and data, giving its own checksum
  // 0x80. At 20 the restart frame likewise gives 0xFE.
  EXPECT_EQ(LinEnhancedChecksumTail(buffer, 10), 0x80);
  EXPECT_EQ(LinEnhancedChecksumTail(buffer, 20), 0xFE);
}

class LinTest : public LinkTest {
 protected:
  // Begin takes the place of LinkTest::SetUp, so the fixture starts in the LIN variant, where
  // OpenDongle answers the detection with 0x04.
  void SetUp() override {
    Begin(kLinVariant);
    OpenDongle();
  }
};

TEST_F(LinTest, StatusFrameInTwoTransfersIsAssembledInOrder) {
  const Bytes frame = StatusFrame('2');
  device.AnswerNextWrite(
      {{Bytes(frame.begin(), frame.begin() + 4), 0}, {Bytes(frame.begin() + 4, frame.end()), 20}});
  uint8_t status[9] = {};

  EXPECT_EQ(ReadLinStatus(status), 1);
  EXPECT_EQ(Bytes(status, status + 9), frame);
  // The status request is two bytes: 0x06 and the status PID.
  EXPECT_EQ(device.Writes(), (std::vector<Bytes>{{0x06, 0x73}}));
  // The CPU letter is taken from R1 of the frame.
  EXPECT_EQ(projectState.cpuLetter, '2');
  // The window's messages were pumped while the second part was awaited.
  EXPECT_GT(pumps, 0);
}

TEST_F(LinTest, ShortChunkIsDroppedAndPollingGoesOn) {
  // The first read comes back a byte short: those bytes are dropped, not counted.
  const Bytes frame = StatusFrame('0');
  device.AnswerNextWrite({{Bytes{0xAA, 0xAA, 0xAA}, 0}, {frame, 10}});
  // The first read takes the three 0xAA but reports only two. That chunk is thrown away, and the
  // frame arriving at 10 ms is then read whole.
  device.ShortenReads(1);
  uint8_t status[9] = {};

  EXPECT_EQ(ReadLinStatus(status), 1);
  EXPECT_EQ(Bytes(status, status + 9), frame);
}

TEST_F(LinTest, DongleThatKeepsShortReadingEndsAtTheTimeLimit) {
  SetAnswerTimeoutMs(200);
  // Every read reports one byte fewer than it took, so no chunk ever counts and only the time
  // limit ends the loop.
  device.AnswerNextWrite(Bytes(4000, 0x11));  // more than 200 reads can take
  device.ShortenReads(100000);
  uint8_t status[9] = {};
  const uint64_t start = clock.NowMs();

  EXPECT_EQ(ReadLinStatus(status), 0);
  EXPECT_EQ(Status(), "Can\xB4t read data");
  EXPECT_EQ(Detail(), "Timeout");
  EXPECT_LE(clock.NowMs() - start, 201u);
  // On LIN the read timeout also raises its headline as a box.
  EXPECT_EQ(boxes, std::vector<std::string>{"Can\xB4t read data"});
}

TEST_F(LinTest, StatusReadFailuresRaiseTheirHeadlineAsABox) {
  const std::pair<Call, const char*> rows[] = {
      {Call::kPurge, "Can\xB4t clear USB Buffers"},
      {Call::kWrite, "Can\xB4t send Data Frame"},
      {Call::kQueue, "Can\xB4t get Device Status"},
      {Call::kRead, "Can\xB4t read data"},
  };
  device.AnswerEveryWrite(StatusFrame('0'));
  for (const auto& [failing, headline] : rows) {
    boxes.clear();
    // A marker showing that a failed status read leaves the CPU letter untouched.
    projectState.cpuLetter = 'x';
    // The answer the row before left unread is dropped first, not by this row's call.
    DrainUnreadAnswer();
    device.FailCall(failing, kFtIoError);
    uint8_t status[9] = {};
    EXPECT_EQ(ReadLinStatus(status), 0) << headline;
    EXPECT_EQ(Status(), headline);
    EXPECT_EQ(Detail(), "IO Error");
    EXPECT_EQ(boxes, std::vector<std::string>{headline});
    EXPECT_EQ(projectState.cpuLetter, 'x');
  }
}

TEST_F(LinTest, IdentifyWithDefaultIdentifiersSendsExactlyThreeMessages) {
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(StatusFrame('0'));

  // The three scripted answers go to the assignment, the download command and the status request,
  // in that order.
  EXPECT_EQ(IdentifyLinTarget(), 1);
  EXPECT_EQ(device.Writes(), (std::vector<Bytes>{AsBytes(LinAssignRequest(0, 0xF0)),
                                                 AsBytes(LinDownloadCommand(0xF0)),
                                                 {0x06, 0x73}}));
  EXPECT_EQ(Status(), " 5510");
  EXPECT_EQ(projectState.largeFlash, 0);
  EXPECT_EQ(projectState.usbSpeedText, "19,2 KBaud");
}

TEST_F(LinTest, ModelLetterSelectsTheFlashSize) {
  const std::tuple<uint8_t, const char*, uint8_t> rows[] = {
      {'2', " 5512", 1}, {'0', " 5510", 0}, {'1', " unknown", 7}};
  for (const auto& [letter, text, largeFlash] : rows) {
    // Preset so the unknown letter's row shows largeFlash left as it was.
    projectState.largeFlash = 7;
    device.AnswerNextWrite(Bytes{0x06});
    device.AnswerNextWrite(Bytes{0x06});
    device.AnswerNextWrite(StatusFrame(letter));
    EXPECT_EQ(IdentifyLinTarget(), 1);
    EXPECT_EQ(Status(), text);
    EXPECT_EQ(projectState.largeFlash, largeFlash);
    EXPECT_EQ(projectState.cpuLetter, char(letter));
  }
}

TEST_F(LinTest, StatusFrameWithAWrongChecksumIsRefused) {
  Bytes frame = StatusFrame('2');
  // Kept so the box's "need" value can be checked.
  const uint8_t expected = frame[8];
  frame[8] = static_cast<uint8_t>(expected + 3);
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(frame);

  EXPECT_EQ(IdentifyLinTarget(), 0);
  EXPECT_EQ(Status(), " CRC Error");
  // Letter and flash size are stored from the frame even though its checksum refuses it; only the
  // speed text stays unknown.
  EXPECT_EQ(projectState.cpuLetter, '2');
  EXPECT_EQ(projectState.largeFlash, 1);
  EXPECT_EQ(projectState.usbSpeedText, " unknown ");
  // "calculated" is R8 plus the running sum: 0xFF when they agree, so 0x02 here.
  EXPECT_EQ(boxes, std::vector<std::string>{Format("Error: CRC get: %.2X  need: %.2X  "
                                                   "calculated: 02",
                                                   frame[8], expected)});
}

TEST_F(LinTest, ChangedIdentifiersAreAssignedFirstWithoutAnswer) {
  projectState.statusReadPid = 0x74;
  projectState.addressWritePid = 0xB2;
  // With changed PIDs, two assignment messages go out first and get no answer. The status frame's
  // checksum is built with 0x74, the new status PID.
  device.AnswerNextWrite(Bytes{});  // no answer to the two assignments
  device.AnswerNextWrite(Bytes{});
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(StatusFrame('2', 0x74));

  EXPECT_EQ(IdentifyLinTarget(), 1);
  ASSERT_EQ(device.Writes().size(), 5u);
  EXPECT_EQ(device.Writes()[0], AsBytes(LinAssignRequest(3, 0x74)));
  EXPECT_EQ(device.Writes()[1], AsBytes(LinAssignRequest(1, 0xB2)));
  EXPECT_EQ(device.Writes()[4], (Bytes{0x06, 0x74}));

  // A failed purge on the first assignment reports it under the status-read PID step.
  device.FailCall(Call::kPurge, kFtIoError);
  EXPECT_EQ(IdentifyLinTarget(), 0);
  EXPECT_EQ(Status(), "Can\xB4t clear USB Buffers (SR PID)");
  // nth 2 makes the second write from now fail: the address-write assignment. AnswerEveryWrite
  // with no bytes leaves writes unanswered.
  device.FailCall(Call::kWrite, kFtIoError, 2);
  device.AnswerEveryWrite({});
  EXPECT_EQ(IdentifyLinTarget(), 0);
  EXPECT_EQ(Status(), "Can\xB4t send Address Write PID");
  EXPECT_EQ(Detail(), "IO Error");
}

TEST_F(LinTest, RefusedAssignmentOrDownloadCommand) {
  // 0x07 answers the first, secure-write assignment. The step fails with its headline, an empty
  // detail and the reply stored.
  device.AnswerNextWrite(Bytes{0x07});
  EXPECT_EQ(IdentifyLinTarget(), 0);
  EXPECT_EQ(Status(), "Can\xB4t send Secure Write PID");
  EXPECT_EQ(Detail(), "");
  EXPECT_EQ(projectState.lastDongleReply, 0x07);

  device.AnswerNextWrite(Bytes{0x06});
  device.AnswerNextWrite(Bytes{0x08});
  EXPECT_EQ(IdentifyLinTarget(), 0);
  EXPECT_EQ(Status(), "Can\xB4t send Download Cmd");
  EXPECT_EQ(projectState.lastDongleReply, 0x08);

  // A USB failure keeps the exchange's detail and box under the step's headline.
  device.FailCall(Call::kWrite, kFtIoError);
  EXPECT_EQ(IdentifyLinTarget(), 0);
  EXPECT_EQ(Status(), "Can\xB4t send Secure Write PID");
  EXPECT_EQ(Detail(), "IO Error");
  EXPECT_EQ(boxes, std::vector<std::string>{"Sendefehler"});
}

}  // namespace
}  // namespace tolvik::testing
