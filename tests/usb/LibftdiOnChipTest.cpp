#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <thread>

#include "link/DriverCalls.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "state/ProjectState.h"
#include "usb/UsbFixture.h"

namespace tolvik::usb {
namespace {

constexpr uint8_t kInitRequest = 0x02;
constexpr uint8_t kI2cDongleAnswer = 0x06;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double WallSeconds() { return static_cast<double>(ChipNowNs()) / 1e9; }

// A serial side that sends back what it gets, `delayMs` later.
class EchoLine final : public SerialSide {
 public:
  std::optional<SerialArrival> FromHost(const uint8_t* data, size_t length,
                                        uint64_t nowNs) override {
    return SerialArrival{nowNs + delayMs * 1000000ull, {data, data + length}};
  }
  uint64_t delayMs = 0;
};

// Reads exactly `length` bytes as the link's collecting readers do, within `limitMs`.
std::vector<uint8_t> Collect(FtDevice& device, size_t length, uint32_t limitMs) {
  std::vector<uint8_t> bytes;
  const uint64_t endNs = ChipNowNs() + uint64_t{limitMs} * 1000000;
  while (bytes.size() < length && ChipNowNs() < endNs) {
    uint32_t queued = 0;
    if (device.GetQueueStatus(&queued) != kFtOk) break;
    if (queued == 0) {
      device.WaitForData(10);
      continue;
    }
    std::vector<uint8_t> chunk(std::min<size_t>(queued, length - bytes.size()));
    uint32_t got = 0;
    if (device.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), &got) != kFtOk) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  return bytes;
}

using LibftdiOnChipTest = UsbFixture;

TEST_F(LibftdiOnChipTest, OpensSetsTheLatencyTimerAndGivesTheSerialDriverBack) {
  EXPECT_TRUE(chip.KernelDriverBound());
  OpenAsTheLinkDoes();
  EXPECT_EQ(chip.LatencyTimerMs(), 2);
  EXPECT_FALSE(chip.KernelDriverBound());
  // The driver gives a device to one handle only.
  std::string error;
  std::unique_ptr<FtDevice> second = MakeHardwareDevice("libftdi", error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->OpenBySerial(kDongleSerialText), kFtDeviceNotOpened);

  EXPECT_EQ(device->Close(), kFtOk);
  // /dev/ttyUSBn comes back when tolvik lets go of the adapter.
  EXPECT_TRUE(chip.KernelDriverBound());
  EXPECT_EQ(second->OpenBySerial(kDongleSerialText), kFtOk);
}

TEST_F(LibftdiOnChipTest, PurgeDropsStaleAnswersWithTheReceiveFlushRequest) {
  OpenAsTheLinkDoes();
  uint32_t written = 0;
  ASSERT_EQ(device->Write(&kInitRequest, 1, &written), kFtOk);
  // The answer reaches the chip within a millisecond or two and waits there.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(chip.BufferedBytes(), 1u);
  ASSERT_EQ(device->Purge(kFtPurgeRx), kFtOk);
  EXPECT_EQ(chip.BufferedBytes(), 0u);
  uint32_t queued = 1;
  ASSERT_EQ(device->GetQueueStatus(&queued), kFtOk);
  EXPECT_EQ(queued, 0u);

  // The request of a receive flush is the chip's "purge what the serial side sent"
  // (reset request, value 2); value 1 would empty the other direction.
  int receiveFlushes = 0;
  for (const ControlRequest& r : chip.ControlRequests()) {
    if (r.requestType == 0x40 && r.request == 0) {
      EXPECT_NE(r.value, 1) << "a purge of the transmit side";
      receiveFlushes += r.value == 2;
    }
  }
  EXPECT_EQ(receiveFlushes, 2);  // the link's purge at open, and this one
}

TEST_F(LibftdiOnChipTest, UnopenedDeviceAndWrongSerialAreTold) {
  uint32_t queued = 0;
  EXPECT_EQ(device->GetQueueStatus(&queued), kFtInvalidHandle);
  EXPECT_EQ(device->OpenBySerial("12345678"), kFtDeviceNotFound);
  EXPECT_EQ(device->OpenBySerial(kDongleSerialText), kFtOk);
}

// Two adapters on the bus: each serial opens its own, data go to the one opened.
TEST(LibftdiTwoAdaptersTest, OpensEachBySerial) {
  UsbTestbed testbed;
  DongleLine firstLine(SimConfig{});
  EchoLine secondLine;
  FtdiChip first(ChipIdentity{}, firstLine);
  FtdiChip second(ChipIdentity{0x6001, "FT5XK2QA", "FTDI", "FT232R USB UART"}, secondLine);
  testbed.Plug(first);
  testbed.Plug(second);
  std::string error;
  std::unique_ptr<FtDevice> device = MakeHardwareDevice("libftdi", error);
  ASSERT_TRUE(device) << error;

  EXPECT_EQ(device->OpenBySerial("FT5XK2QB"), kFtDeviceNotFound);
  ASSERT_EQ(device->OpenBySerial("FT5XK2QA"), kFtOk);
  const std::vector<uint8_t> hello = {'h', 'e', 'l', 'l', 'o'};
  uint32_t written = 0;
  ASSERT_EQ(device->Write(hello.data(), 5, &written), kFtOk);
  EXPECT_EQ(Collect(*device, 5, 500), hello);
  EXPECT_EQ(second.Counts().outTransfers, 1u);
  EXPECT_EQ(first.Counts().outTransfers, 0u);

  ASSERT_EQ(device->OpenBySerial("90477967"), kFtOk);
  ASSERT_EQ(device->Write(&kInitRequest, 1, &written), kFtOk);
  EXPECT_EQ(Collect(*device, 1, 500), std::vector<uint8_t>{kI2cDongleAnswer});
  EXPECT_EQ(first.Counts().outTransfers, 1u);
}

// libftdi finds the FTDI product IDs tolvik accepts, and only those.
TEST(LibftdiProductIdTest, AcceptedIdsOpen) {
  const std::pair<uint16_t, FtStatus> rows[] = {
      {0x6001, kFtOk}, {0x6010, kFtOk}, {0x6011, kFtOk},
      {0x6014, kFtOk}, {0x6015, kFtOk}, {0x6002, kFtDeviceNotFound},
  };
  for (const auto& [productId, status] : rows) {
    UsbTestbed testbed;
    EchoLine line;
    FtdiChip chip(ChipIdentity{productId, "90477967", "FTDI", "USB UART"}, line);
    testbed.Plug(chip);
    std::string error;
    std::unique_ptr<FtDevice> device = MakeHardwareDevice("libftdi", error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->OpenBySerial("90477967"), status) << std::hex << productId;
  }
}

class LibftdiEchoTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    testbed.Plug(chip);
    std::string error;
    device = MakeHardwareDevice("libftdi", error);
    ASSERT_TRUE(device) << error;
    ASSERT_EQ(device->OpenBySerial("90477967"), kFtOk);
    ASSERT_EQ(device->SetLatencyTimer(2), kFtOk);
  }
  void TearDown() override { device.reset(); }

  UsbTestbed testbed;
  EchoLine line;
  FtdiChip chip{ChipIdentity{}, line};
  std::unique_ptr<FtDevice> device;
};

// Each IN packet carries 62 bytes after the two status bytes; whatever the length,
// the bytes come back whole, in order, without the status bytes.
TEST_P(LibftdiEchoTest, BytesCrossThePacketBoundaryIntact) {
  std::vector<uint8_t> bytes(GetParam());
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  uint32_t written = 0;
  ASSERT_EQ(device->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written), kFtOk);
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(Collect(*device, bytes.size(), 1000), bytes);
  uint32_t queued = 0;
  ASSERT_EQ(device->GetQueueStatus(&queued), kFtOk);
  EXPECT_EQ(queued, 0u) << "bytes beyond what was sent";
}

INSTANTIATE_TEST_SUITE_P(Lengths, LibftdiEchoTest,
                         ::testing::Values(1, 2, 61, 62, 63, 124, 125, 300, 1000, 4000),
                         [](const auto& info) { return std::to_string(info.param) + "Bytes"; });

TEST_F(LibftdiEchoTest, AReadOfPartOfTheQueueLeavesTheRest) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t written = 0;
  ASSERT_EQ(device->Write(bytes.data(), 8, &written), kFtOk);
  device->WaitForData(100);
  uint8_t first[3] = {};
  uint32_t got = 0;
  ASSERT_EQ(device->Read(first, 3, &got), kFtOk);
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(first[2], 3);
  EXPECT_EQ(Collect(*device, 5, 100), std::vector<uint8_t>(bytes.begin() + 3, bytes.end()));
}

// With nothing to come, a wait blocks in the USB transfers instead of polling a core.
TEST_F(LibftdiOnChipTest, IdleWaitDoesNotSpin) {
  OpenAsTheLinkDoes();
  constexpr uint32_t kWaitMs = 400;
  const UsbCounts before = chip.Counts();
  const double wall0 = WallSeconds();
  const double cpu0 = ThreadCpuSeconds();
  device->WaitForData(kWaitMs);
  const double cpu = ThreadCpuSeconds() - cpu0;
  const double wall = WallSeconds() - wall0;
  const UsbCounts after = chip.Counts();
  const double inPerMs = (after.inTransfers - before.inTransfers) / (wall * 1000);
  std::cout << "idle wait of " << kWaitMs << " ms: " << wall * 1000 << " ms, CPU "
            << 100 * cpu / wall << " % of the wall time, " << inPerMs * 2
            << " IN transfers per 2 ms latency period\n";
  RecordProperty("idle_wait_cpu_percent", static_cast<int>(100 * cpu / wall));
  EXPECT_GE(wall * 1000, kWaitMs - 1);
  EXPECT_LE(wall * 1000, kWaitMs + 40);  // a latency period and slack for a loaded machine
  // Each transfer ends with the chip's latency timer, no sooner.
  EXPECT_LE(inPerMs, 0.6);
  EXPECT_LT(cpu / wall, 0.25);
}

// A dongle unplugged at any call: the call fails with a status the link takes for
// a lost dongle, and opening it again fails until it is back.
TEST_F(LibftdiOnChipTest, UnplugGivesTheStatusOfALostDongle) {
  enum class Call { kLatency, kPurge, kWrite, kQueue, kRead, kWaitThenQueue };
  for (Call call : {Call::kLatency, Call::kPurge, Call::kWrite, Call::kQueue, Call::kRead,
                    Call::kWaitThenQueue}) {
    UsbTestbed bed;
    DongleLine dongle(SimConfig{});
    FtdiChip adapter(ChipIdentity{}, dongle);
    bed.Plug(adapter);
    std::string error;
    std::unique_ptr<FtDevice> dev = MakeHardwareDevice("libftdi", error);
    ASSERT_TRUE(dev) << error;
    ASSERT_EQ(dev->OpenBySerial(kDongleSerialText), kFtOk);
    uint32_t count = 0;
    uint8_t byte = 0;
    FtStatus status = kFtOk;
    if (call == Call::kRead) {
      ASSERT_EQ(dev->Write(&kInitRequest, 1, &count), kFtOk);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (call == Call::kWaitThenQueue) {
      std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        adapter.UnplugNow();
      });
      const uint64_t startNs = ChipNowNs();
      dev->WaitForData(300);
      unplug.join();
      EXPECT_LT(ChipNowNs() - startNs, 100000000u) << "the wait outlived the dongle";
    } else {
      adapter.UnplugNow();
    }
    switch (call) {
      case Call::kLatency:
        status = dev->SetLatencyTimer(2);
        break;
      case Call::kPurge:
        status = dev->Purge(kFtPurgeRx);
        break;
      case Call::kWrite:
        status = dev->Write(&kInitRequest, 1, &count);
        break;
      case Call::kQueue:
      case Call::kWaitThenQueue:
        status = dev->GetQueueStatus(&count);
        break;
      case Call::kRead:
        status = dev->Read(&byte, 1, &count);
        break;
    }
    EXPECT_TRUE(driver::MeansDongleGone(status)) << static_cast<int>(call) << ": " << status;
    dev->Close();
    EXPECT_NE(dev->OpenBySerial(kDongleSerialText), kFtOk);
  }
}

// A stalled endpoint is an I/O error, not a lost dongle.
TEST_F(LibftdiOnChipTest, StalledEndpointsAreIoErrors) {
  OpenAsTheLinkDoes();
  chip.PlanFault({UsbFaultKind::kStallIn, 1});
  chip.PlanFault({UsbFaultKind::kStallOut, 2});
  uint32_t count = 0;
  ASSERT_EQ(device->Write(&kInitRequest, 1, &count), kFtOk);
  EXPECT_EQ(device->GetQueueStatus(&count), kFtIoError);
  EXPECT_EQ(device->Write(&kInitRequest, 1, &count), kFtIoError);
}

// The link's answer time limit holds on the real stack: a chip whose IN transfers
// never complete ends the wait at the limit, not a USB time-out later.
TEST_F(LibftdiOnChipTest, HungChipEndsTheWaitAtTheAnswerLimit) {
  SetDongleDevice(device.get());
  ASSERT_EQ(driver::Open(kDongleSerialText), kFtOk);
  ASSERT_EQ(driver::SetLatencyTimer(2), kFtOk);
  chip.PlanFault({UsbFaultKind::kHang, 1});
  constexpr uint32_t kLimitMs = 300;
  SetAnswerTimeoutMs(kLimitMs);
  const uint64_t startNs = ChipNowNs();
  EXPECT_EQ(SendAndAwaitAck(1, &kInitRequest), 0);
  const double elapsedMs = static_cast<double>(ChipNowNs() - startNs) / 1e6;
  SetAnswerTimeoutMs(kDefaultAnswerTimeoutMs);
  std::cout << "hung chip, answer limit " << kLimitMs << " ms: the wait ended after " << elapsedMs
            << " ms\n";
  EXPECT_EQ(projectState.linkStatusText, "Can\xB4t read data");
  EXPECT_EQ(projectState.linkDetailText, "Timeout");
  EXPECT_GE(elapsedMs, kLimitMs - 1);
  // A latency period or two of the chip, and slack for a loaded machine: far from
  // the second a USB transfer time-out of its own would add.
  EXPECT_LE(elapsedMs, kLimitMs + 60);
  driver::DropHandle();
  SetDongleDevice(nullptr);
}

// What a request costs on the bus: one OUT transfer, one IN transfer with the answer,
// and before it only the IN transfers the chip ends empty while the answer is on its
// way (none for this one); a queue query with bytes already queued costs none.
TEST_F(LibftdiOnChipTest, TransfersPerRequest) {
  SetDongleDevice(device.get());
  ASSERT_EQ(driver::Open(kDongleSerialText), kFtOk);
  ASSERT_EQ(driver::SetLatencyTimer(2), kFtOk);
  constexpr int kRequests = 50;
  const UsbCounts before = chip.Counts();
  const uint64_t startNs = ChipNowNs();
  for (int i = 0; i < kRequests; ++i) ASSERT_EQ(SendAndAwaitAck(1, &kInitRequest), 1);
  const double msPerRequest = static_cast<double>(ChipNowNs() - startNs) / 1e6 / kRequests;
  const UsbCounts after = chip.Counts();
  const double out = double(after.outTransfers - before.outTransfers) / kRequests;
  const double in = double(after.inTransfers - before.inTransfers) / kRequests;
  const double inWithData =
      double(after.inTransfersWithData - before.inTransfersWithData) / kRequests;
  const double control = double(after.controlTransfers - before.controlTransfers) / kRequests;
  std::cout << "per request: " << out << " OUT, " << in << " IN (" << inWithData << " with data), "
            << control << " control transfers, " << msPerRequest << " ms\n";
  driver::DropHandle();
  SetDongleDevice(nullptr);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(inWithData, 1);
  // The dongle's answer to this request is in the chip at once, and the chip sends
  // it when its latency timer runs out: the one IN transfer that waits brings it.
  EXPECT_LE(in, 1.2);
}

}  // namespace
}  // namespace tolvik::usb
