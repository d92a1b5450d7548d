/*
 * Checks the run command in each variant. I2C sends the run packet and LIN sends the restart
 * frame; one answer byte decides the result and the texts. Each row starts over in its variant and
 * opens the dongle first, so Writes() holds only the command.
 */
#include "LinkFixture.h"
#include "link/RunCommand.h"

namespace tolvik::testing {
namespace {

using RunCommandTest = LinkTest;

TEST_F(RunCommandTest, RequestAndAnswerByVariant) {
  struct Row {
    uint8_t variant;
    uint8_t answer;
    int result;
    const char* headline;
    const char* detail;
  };
  const Row rows[] = {
      {kI2cVariant, 0x06, 1, "ARM running ...", ""},
      {kLinVariant, 0x06, 1, "Kernel restart", ""},
      {kI2cVariant, 0x07, 0, "RUN Command Error", "No acknowledge for Command"},
      {kLinVariant, 0x07, 0, "Restart Command Error", "No acknowledge for Command"},
      {kI2cVariant, 0x08, 0, "Communication Error", "Timeout"},
      {kLinVariant, 0x08, 0, "Communication Error", "Timeout"},
  };
  // The same bytes as BuildI2cPacket(kI2cRun, 0x00080000, nullptr, 0) and LinRestartFrame(0xF0) in
  // the other tests.
  const Bytes runPacket = {0x07, 0x0E, 0x05, 0x52, 0x00, 0x08, 0x00, 0x00, 0xA1};
  const Bytes restart = {0x06, 0xF0, 0x52, 0xFF, 0xBD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.headline);
    Begin(row.variant);
    OpenDongle();
    // The command's answer must not overwrite this stored reply.
    projectState.lastDongleReply = 0x42;
    // The answer comes after 30 ms, so the wait has to pump window messages.
    device.AnswerNextWrite({ScriptedDevice::Chunk{{row.answer}, 30}});

    EXPECT_EQ(SendRunCommand(), row.result);
    EXPECT_EQ(Status(), row.headline);
    EXPECT_EQ(Detail(), row.detail);
    EXPECT_EQ(device.Writes(),
              std::vector<Bytes>{row.variant == kLinVariant ? restart : runPacket});
    EXPECT_EQ(projectState.lastDongleReply, 0x42);
    EXPECT_GT(pumps, 0);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunCommandTest, DriverFailuresRaiseNoBox) {
  const std::pair<Call, const char*> rows[] = {
      {Call::kPurge, "Can\xB4t clear USB Buffers"},
      {Call::kWrite, "Can\xB4t send Run Command"},
      {Call::kQueue, "Can\xB4t get Device Status"},
      {Call::kRead, "Can\xB4t read data"},
  };
  // Each driver failure gives its step's headline and the driver's text, in both variants, and
  // never a box.
  for (const uint8_t variant : {kI2cVariant, kLinVariant}) {
    for (const auto& [failing, headline] : rows) {
      Begin(variant);
      OpenDongle();
      device.AnswerEveryWrite({0x06});
      device.FailCall(failing, kFtIoError);
      EXPECT_EQ(SendRunCommand(), 0) << headline;
      EXPECT_EQ(Status(), headline);
      EXPECT_EQ(Detail(), "IO Error");
      // A failed purge comes before the write, so nothing is sent.
      if (failing == Call::kPurge) {
        EXPECT_TRUE(device.Writes().empty());
      }
    }
  }
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace tolvik::testing
