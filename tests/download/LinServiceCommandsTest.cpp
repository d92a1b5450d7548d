/*
 * Tests the LIN service commands one at a time against the simulated target: detecting the dongle,
 * the single-frame commands, reading the status frame and starting the flash. Results are checked
 * through the recorded requests and the view's log, boxes, panes and buttons. SetUp starts the LIN
 * variant and then clears commPort, so a test sees it set only by the command under test. Faults
 * are placed by request number, counted on from the requests the connect itself sends.
 */
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "download/LinServiceCommands.h"

namespace tolvik::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

class LinServiceCommandsTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    StartLin();
    projectState.commPort = 0;  // as the settings file may leave it
  }
  // Connected, with a fault at the first request after the connect.
  void ConnectWithFaultAtFirst(SimFaultKind kind) {
    SimConfig config = LinTarget();
    // kLinConnectRequests + 1 puts the fault on the first request after those that Connect sends.
    config.faults = {{kind, kLinConnectRequests + 1}};
    Connect(config);
  }
  // The nine bytes of a "Read Status: " line.
  static Bytes DumpedBytes(const std::string& line) {
    Bytes bytes;
    // 13 is the length of "Read Status: ", and each byte takes two hex digits and a space. The
    // loop goes on while two characters remain, so for nine bytes at runs 13, 16, …, 37.
    for (size_t at = 13; at + 2 < line.size() + 1; at += 3) {
      bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
    }
    return bytes;
  }
};

TEST_F(LinServiceCommandsTest, StartLinDetectsTheDongleAndGoesOnline) {
  // Installed but not connected, so OnStartLin must open and detect the dongle itself.
  Install(LinTarget());
  OnStartLin(view);
  EXPECT_EQ(view.log, Log{"   Connected to LIN Dongle"});
  EXPECT_EQ(projectState.dongleOk, 1u);
  EXPECT_EQ(projectState.commPort, 1);
  EXPECT_EQ(view.panes[3], " Communication: USB");
  EXPECT_EQ(view.panes[4], " Mode: online");
  EXPECT_TRUE(NoButtonTouched());
  EXPECT_EQ(sim->RequestCount(), 1u);  // the target is not identified
}

TEST_F(LinServiceCommandsTest, StartLinWithAnI2cDongleLeavesTheIdleButtons) {
  SimConfig config = LinTarget();
  config.dongleKind = SimDongleKind::kI2c;
  Install(config);
  OnStartLin(view);
  EXPECT_EQ(view.log, (Log{"   Error in Communication:  Detect I2C-Dongle", "   Change Dongle"}));
  // A wrong dongle leaves Flash and Run disabled and Configure and Start enabled, and the port
  // unset.
  EXPECT_FALSE(view.IsEnabled(kIdFlash));
  EXPECT_FALSE(view.IsEnabled(kIdRun));
  EXPECT_TRUE(view.IsEnabled(kIdConfigure));
  EXPECT_TRUE(view.IsEnabled(kIdStart));
  EXPECT_EQ(projectState.dongleOk, 0u);
  EXPECT_EQ(projectState.commPort, 0);
}

// "SecWrite SW" moves the secure-write frame to the fixed identifier 0x30, so the
// download command on the usual 0xF0 is refused afterwards.
TEST_F(LinServiceCommandsTest, SingleFrameCommandsSendTheirBytesAndLogTheLastRefusal) {
  Connect(LinTarget());
  OnDownloadCmd(view);
  OnSecWriteSw(view);
  OnDownloadCmd(view);
  const Bytes download = {0x06, 0xF0, 0x4C, 0xFF, 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
  // The assign frame carries the new identifier 0x30 in byte 9.
  const Bytes assign = {0x06, 0x3C, 0x7F, 0x06, 0xB1, 0x3A, 0x00, 0x00, 0x00, 0x30, 0x5E};
  // The second download frame is sent with the same bytes as the first.
  EXPECT_EQ(recorder->requests, (std::vector<Bytes>{download, assign, download}));
  // Until a refusal the field holds none: 00 and no character.
  EXPECT_EQ(view.log, (Log{"Download Cmd: 00 ", "PID Secure Write: 00 ", "Download Cmd: 07 \x07"}));
}

TEST_F(LinServiceCommandsTest, WrongFrameShowsTheAnswerAsHexAndCharacter) {
  // The first request after the connect is answered with a NAK.
  ConnectWithFaultAtFirst(SimFaultKind::kNak);
  OnWrongFrame(view);
  EXPECT_EQ(recorder->requests, (std::vector<Bytes>{{0x03, 0x2C, 0xAA, 0xBB, 0xEE, 0x44, 0x22}}));
  EXPECT_EQ(view.log, Log{"Wrong Frame: 07 \x07"});
}

TEST_F(LinServiceCommandsTest, ReadStatusDumpsTheFrameAndChecksIt) {
  Connect(LinTarget());
  OnReadStatus(view);
  ASSERT_EQ(view.log.size(), 1u);
  const Bytes frame = DumpedBytes(view.log[0]);
  ASSERT_EQ(frame.size(), 9u);
  EXPECT_EQ(frame[1], '2');  // the 5512's letter
  // Same sum as StatusReplySum: start at 0x73, add bytes 0 to 7 with end-around carry, then
  // compare byte 8 with its complement.
  uint32_t sum = 0x73;
  for (int i = 0; i < 8; ++i) {
    sum += frame[i];
    if (sum > 255) sum -= 255;
  }
  EXPECT_EQ(frame[8], static_cast<uint8_t>(~sum));
}

TEST_F(LinServiceCommandsTest, ReadStatusReportsAFrameWithAWrongChecksum) {
  ConnectWithFaultAtFirst(SimFaultKind::kBadChecksum);
  OnReadStatus(view);
  ASSERT_EQ(view.log.size(), 2u);
  const Bytes frame = DumpedBytes(view.log[0]);
  uint32_t sum = 0x73;
  for (int i = 0; i < 8; ++i) {
    sum += frame[i];
    if (sum > 255) sum -= 255;
  }
  char expected[40];
  // The message logs the received byte 8 first and the computed complement second.
  std::snprintf(expected, sizeof expected, "CRC Error get: %02X  need: %02X", frame[8],
                static_cast<uint8_t>(~sum));
  EXPECT_EQ(view.log[1], expected);
}

TEST_F(LinServiceCommandsTest, ReadStatusWithNothingReceivedShowsZeros) {
  ConnectWithFaultAtFirst(SimFaultKind::kReadError);
  OnReadStatus(view);
  EXPECT_EQ(view.boxes, Log{"Can\xB4t read data"});
  // With nothing read the frame is nine zeros, and the expected checksum is ~0x73 = 0x8C.
  EXPECT_EQ(view.log,
            (Log{"Read Status: 00 00 00 00 00 00 00 00 00 ", "CRC Error get: 00  need: 8C"}));
}

TEST_F(LinServiceCommandsTest, DoLinFlashRunsTheDownloadAndTestDoesNothing) {
  const std::vector<HexBlock> file = {{0x80000, PatternBytes(100, 1)}};
  UseHexFile(file);
  Connect(LinTarget());
  // SetUp cleared the port. 1 is the value OnStartLin sets after a detected dongle.
  projectState.commPort = 1;

  // Test sends no request and logs nothing.
  OnTest(view);
  EXPECT_TRUE(recorder->requests.empty());
  EXPECT_TRUE(view.log.empty());

  OnDoLinFlash(view);
  // Same flash as Downloaded with source 0: the calculated checksum word over a flash that started
  // erased.
  Bytes flash = ExpectedFlash(Bytes(kLinLargeFlashBytes, 0xFF), kLinFlashBase, file);
  for (int i = 0; i < 4; ++i) flash[0x14 + i] = 0xFF;
  PutWord14(flash, CalculatedChecksum(flash));
  EXPECT_EQ(sim->Flash(), flash);
  EXPECT_EQ(view.log.back(), "   Writing Checksum ok");
  // After the run neither Flash nor Browse has an entry in the view's enabled map.
  for (int id : {kIdFlash, kIdBrowse}) EXPECT_EQ(view.enabled.count(id), 0u);
}

}  // namespace
}  // namespace tolvik::testing
