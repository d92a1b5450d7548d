/*
 * Checks the transport's exchanges on the scripted dongle: purge, write, poll the queue and read
 * one answer byte. It covers SendAndAwaitAck, its LIN form, the send-only and await-only halves,
 * and closing and reopening the dongle. Each test judges the result, the status and detail texts,
 * the stored reply, the boxes and the virtual time. The file ends with a device that reports a
 * queued byte but never delivers it, showing that the wait still ends at the limit.
 */
#include <functional>

#include "LinkFixture.h"
#include "link/DongleDetection.h"

namespace tolvik::testing {
namespace {

// Serves as an opaque request; the same bytes as the I2C run packet.
const Bytes kRequest = {0x07, 0x0E, 0x05, 0x52, 0x00, 0x08, 0x00, 0x00, 0xA1};

int SendPlain() { return SendAndAwaitAck(kRequest.size(), kRequest.data()); }
int SendLin() { return SendLinAndAwaitAck(kRequest.size(), kRequest.data()); }
int SendOnly() { return SendNoWait(kRequest.size(), kRequest.data()); }

TEST(FtStatusTextTest, EveryDriverStatusHasItsText) {
  const char* const expected[] = {"Command successful",
                                  "Invalid Handle",
                                  "Device not found",
                                  "Device not opened",
                                  "IO Error",
                                  "Insufficient Resources",
                                  "Invalid Parameter",
                                  "Invalid Baudrate",
                                  "Device not opened for Erase",
                                  "Device not opened for Write",
                                  "Failed write to Device",
                                  "EEPROM Read failed",
                                  "EEPROM Write failed",
                                  "EEPROM Erase failed",
                                  "EEPROM not present",
                                  "EEPROM not programmed",
                                  "Invalid Arguments",
                                  "Not supported"};
  std::string text;
  // Statuses 0 to 17 map to these texts by index; any other shows as "Error Number n".
  for (uint32_t status = 0; status < 18; ++status) {
    FtStatusText(text, status);
    EXPECT_EQ(text, expected[status]) << status;
  }
  FtStatusText(text, 18);
  EXPECT_EQ(text, "Error Number 18");
  FtStatusText(text, 1234);
  EXPECT_EQ(text, "Error Number 1234");
}

using TransportTest = LinkTest;

TEST_F(TransportTest, AcknowledgedExchangeSendsTheRequestAndKeepsTheLastReply) {
  OpenDongle();
  projectState.lastDongleReply = 0x08;
  projectState.linkStatusText = "old";
  projectState.linkDetailText = "old";
  device.AnswerNextWrite(Bytes{0x06});

  // 0x06 is taken as the acknowledgement.
  EXPECT_EQ(SendPlain(), 1);

  ASSERT_EQ(device.Writes().size(), 1u);
  EXPECT_EQ(device.Writes()[0], kRequest);
  // A purge comes first and a single one-byte read last.
  EXPECT_EQ(device.Calls().front(), "Purge 1");
  EXPECT_EQ(device.Calls().back(), "Read 1");
  // An acknowledgement is not stored, and both texts are cleared.
  EXPECT_EQ(projectState.lastDongleReply, 0x08);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Detail(), "");
}

TEST_F(TransportTest, NonAcknowledgeLeavesTheCodeAndEmptyTexts) {
  OpenDongle();
  for (const auto send : {SendPlain, SendLin}) {
    // Non-acknowledging codes are stored and return 0, with empty texts and no box, on both
    // exchanges.
    for (const uint8_t code : {uint8_t{0x07}, uint8_t{0x08}, uint8_t{0x15}}) {
      projectState.linkStatusText = "old";
      device.AnswerNextWrite(Bytes{code});
      EXPECT_EQ(send(), 0);
      EXPECT_EQ(projectState.lastDongleReply, code);
      EXPECT_EQ(Status(), "");
      EXPECT_EQ(Detail(), "");
    }
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TransportTest, AwaitAckJudgesAnAnswerWithoutSending) {
  OpenDongle();
  ASSERT_EQ(SendOnly(), 1);
  // Send-only does a purge and a write and nothing else.
  EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Purge 1", "Write"}));
  device.ForgetCalls();

  // AwaitAck judges a byte already queued, with no write or purge of its own.
  device.QueueNow({0x07});
  EXPECT_EQ(AwaitAck(), 0);
  EXPECT_EQ(projectState.lastDongleReply, 0x07);
  device.QueueNow({0x06});
  EXPECT_EQ(AwaitAck(), 1);
  EXPECT_EQ(device.Count(Call::kWrite), 0u);
  EXPECT_EQ(device.Count(Call::kPurge), 0u);
}

// Each failing driver call gives its headline, the status text, and, on the LIN
// exchange only, the box of a failed send or receive.
TEST_F(TransportTest, DriverFailuresOfTheExchanges) {
  struct Row {
    const char* name;
    int (*exchange)();
    Call failing;
    const char* headline;
    const char* box;  // nullptr: none
  };
  const Row rows[] = {
      {"plain purge", SendPlain, Call::kPurge, "Can\xB4t clear USB Buffers", nullptr},
      {"plain write", SendPlain, Call::kWrite, "Can\xB4t send Data Frame", nullptr},
      {"plain queue", SendPlain, Call::kQueue, "Can\xB4t get Device Status", nullptr},
      {"plain read", SendPlain, Call::kRead, "Can\xB4t read data", nullptr},
      {"lin purge", SendLin, Call::kPurge, "Can\xB4t clear USB Buffers", nullptr},
      {"lin write", SendLin, Call::kWrite, "Can\xB4t send Data Frame", "Sendefehler"},
      {"lin queue", SendLin, Call::kQueue, "Can\xB4t get Device Status", nullptr},
      {"lin read", SendLin, Call::kRead, "Can\xB4t read data", "Empfangsfehler"},
      {"no-wait purge", SendOnly, Call::kPurge, "Can\xB4t clear USB Buffers", nullptr},
      {"no-wait write", SendOnly, Call::kWrite, "Can\xB4t send Data Frame", nullptr},
      {"await queue", AwaitAck, Call::kQueue, "Can\xB4t get Device Status", nullptr},
      {"await read", AwaitAck, Call::kRead, "Can\xB4t read data", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Begin(kI2cVariant);
    OpenDongle();
    boxes.clear();
    device.AnswerEveryWrite({0x06});
    // AwaitAck sends nothing, so its answer must be queued beforehand.
    if (row.exchange == AwaitAck) device.QueueNow({0x06});
    // Only the next call of that kind fails.
    device.FailCall(row.failing, kFtIoError);

    EXPECT_EQ(row.exchange(), 0);
    EXPECT_EQ(Status(), row.headline);
    EXPECT_EQ(Detail(), "IO Error");
    EXPECT_EQ(boxes, row.box ? std::vector<std::string>{row.box} : std::vector<std::string>{});
    // A failed purge sends nothing; an I/O error keeps the dongle open.
    if (row.failing == Call::kPurge) {
      EXPECT_EQ(device.Count(Call::kWrite), 0u);
    }
    EXPECT_EQ(projectState.dongleOpen, 1u);
  }
}

TEST_F(TransportTest, WaitPumpsWindowMessagesUntilTheAnswerArrives) {
  OpenDongle();
  // The answer becomes visible 300 ms after the write.
  device.AnswerNextWrite({ScriptedDevice::Chunk{{0x06}, 300}});
  const uint64_t start = clock.NowMs();

  EXPECT_EQ(SendPlain(), 1);

  // The wait ends exactly when the answer appears, not at a later polling step.
  EXPECT_EQ(clock.NowMs() - start, 300u);
  // The window is served at least every 10 ms of the wait.
  EXPECT_GE(pumps, 30);
}

TEST_F(TransportTest, SilentDongleEndsAtTheTimeLimitAsAReadFailure) {
  OpenDongle();
  // The limit can be set, and the elapsed time equals it exactly.
  for (const uint32_t limitMs : {kDefaultAnswerTimeoutMs, 2500u}) {
    SetAnswerTimeoutMs(limitMs);
    boxes.clear();
    const uint64_t start = clock.NowMs();

    EXPECT_EQ(SendLin(), 0);

    EXPECT_EQ(clock.NowMs() - start, limitMs);
    EXPECT_EQ(Status(), "Can\xB4t read data");
    EXPECT_EQ(Detail(), "Timeout");
    EXPECT_EQ(boxes, std::vector<std::string>{"Empfangsfehler"});
  }
}

TEST_F(TransportTest, AnswerThatArrivedWhileTheWindowWasBusyIsNoTimeOut) {
  OpenDongle();
  device.AnswerNextWrite({ScriptedDevice::Chunk{{0x06}, 300}});
  // The first turn of the pump holds the thread past the time limit, as a menu
  // kept open during a command does.
  bool first = true;
  // The first pump turn moves the clock past the limit while the answer is still on its way.
  SetMessagePump([&] {
    if (first) clock.AdvanceMs(kDefaultAnswerTimeoutMs + 1000);
    first = false;
  });

  // The answer is present once the pump returns, so it is taken and not counted as a timeout.
  EXPECT_EQ(SendPlain(), 1) << Status() << " / " << Detail();
}

TEST_F(TransportTest, LostDongleIsClosedAndOpenedAgainAtTheNextStart) {
  // Each of these statuses closes the dongle and marks it closed.
  for (const FtStatus lost : {kFtInvalidHandle, kFtDeviceNotFound, kFtDeviceNotOpened}) {
    SCOPED_TRACE(lost);
    Begin(kI2cVariant);
    OpenDongle();
    // The write fails, so the exchange gets past its purge.
    device.FailCall(Call::kWrite, lost);

    EXPECT_EQ(SendPlain(), 0);
    EXPECT_EQ(projectState.dongleOpen, 0u);
    EXPECT_EQ(device.Count(Call::kClose), 1u);

    device.AnswerNextWrite(Bytes{0x06});
    EXPECT_EQ(DetectDongle(), 1);
    // Exactly one Open, since OpenDongle forgot its calls: the reopen.
    EXPECT_EQ(device.Count(Call::kOpen), 1u);
    EXPECT_EQ(projectState.dongleOpen, 1u);
  }
}

TEST_F(TransportTest, UnpluggedDongleFailsOnceThenOpensAfresh) {
  OpenDongle();
  // After unplugging, every call but an open returns "device not found", so the first step, the
  // purge, fails.
  device.Unplug();
  EXPECT_EQ(SendPlain(), 0);
  EXPECT_EQ(Status(), "Can\xB4t clear USB Buffers");
  EXPECT_EQ(Detail(), "Device not found");
  EXPECT_EQ(projectState.dongleOpen, 0u);

  // Replugged: the next Start opens it, sets it up and asks again.
  device.ForgetCalls();
  device.AnswerNextWrite(Bytes{0x06});
  EXPECT_EQ(DetectDongle(), 1);
  // The reopen goes by serial and then sets the latency timer to 2.
  EXPECT_EQ(device.Calls().front(), "Open 90477967");
  EXPECT_EQ(device.Calls()[1], "Latency 2");
}

TEST_F(TransportTest, CloseDongle) {
  // With nothing open, closing succeeds without any driver call.
  EXPECT_EQ(CloseDongle(), 1);
  EXPECT_TRUE(device.Calls().empty());

  OpenDongle();
  EXPECT_EQ(CloseDongle(), 1);
  EXPECT_EQ(device.Calls(), std::vector<std::string>{"Close"});

  Begin(kI2cVariant);
  OpenDongle();
  device.FailCall(Call::kClose, kFtIoError);
  EXPECT_EQ(CloseDongle(), 0);
  EXPECT_EQ(Status(), "Can\xB4t close USB Port");
  EXPECT_EQ(Detail(), "IO Error");
}

TEST_F(TransportTest, WithoutADriverTheDongleIsNotFound) {
  // No driver is installed at all.
  SetDongleDevice(nullptr);
  EXPECT_EQ(DetectDongle(), 0);
  EXPECT_EQ(Status(), "Can\xB4t find USB-Dongle, please check");
  EXPECT_EQ(Detail(), "Device not found");
}

}  // namespace
}  // namespace tolvik::testing

namespace tolvik::testing {
namespace {

// A device whose queue always reports a byte that no read ever delivers.
class PhantomByteDevice final : public FtDevice {
 public:
  FtStatus OpenBySerial(const std::string&) override { return kFtOk; }
  FtStatus SetLatencyTimer(uint8_t) override { return kFtOk; }
  FtStatus Purge(uint32_t) override { return kFtOk; }
  FtStatus Write(const uint8_t*, uint32_t length, uint32_t* written) override {
    *written = length;
    return kFtOk;
  }
  // The queue always claims a byte, but every read delivers none, so data can never end the loop.
  FtStatus GetQueueStatus(uint32_t* queued) override {
    *queued = 1;
    return kFtOk;
  }
  FtStatus Read(uint8_t*, uint32_t, uint32_t* got) override {
    *got = 0;
    return kFtOk;
  }
  FtStatus Close() override { return kFtOk; }
  void WaitForData(uint32_t) override {}  // bytes are "queued": nothing to wait for
};

TEST_F(TransportTest, QueuedByteThatNeverArrivesStillEndsAtTheTimeLimit) {
  OpenDongle();
  PhantomByteDevice phantom;
  SetDongleDevice(&phantom);
  const uint64_t start = clock.NowMs();
  const uint8_t request[] = {0x01};

  EXPECT_EQ(SendAndAwaitAck(1, request), 0);

  // At the limit, give or take the pause after the last empty read.
  EXPECT_GE(clock.NowMs() - start, kDefaultAnswerTimeoutMs);
  // Only the code under test moves the clock here, since this device's WaitForData does nothing.
  EXPECT_LE(clock.NowMs() - start, kDefaultAnswerTimeoutMs + 10);
  EXPECT_EQ(Status(), "Can\xB4t read data");
  EXPECT_EQ(Detail(), "Timeout");
}

}  // namespace
}  // namespace tolvik::testing
