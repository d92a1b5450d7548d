/*
 * Tests D2xxDevice against a fake D2XX library loaded from FAKE_D2XX_PATH. The fake logs each
 * library call with its arguments, can script replies and failures, and lists adapters. The tests
 * check that wrapper calls and statuses pass through, that no library call is made without a
 * handle, that DetectDongle drives the library in the expected order, what loading errors report,
 * and what adapter listing and version lookup return.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeD2xx.h"
#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "link/backends/D2xxAdapters.h"
#include "link/backends/D2xxDevice.h"
#include "state/ProjectState.h"

namespace tolvik::testing {
namespace {

class D2xxBackendTest : public ::testing::Test {
 protected:
  // Resetting the fake first keeps the log, replies, failures and adapters of an earlier test from
  // leaking in. Load tries the listed paths and fills error when none of them works.
  void SetUp() override {
    FakeD2xxReset();
    std::string error;
    device = D2xxDevice::Load({FAKE_D2XX_PATH}, error);
    ASSERT_TRUE(device) << error;
  }
  std::string Log() const { return FakeD2xxLog(); }

  std::unique_ptr<D2xxDevice> device;
};

TEST_F(D2xxBackendTest, EachCallReachesTheLibraryWithItsArguments) {
  EXPECT_EQ(device->OpenBySerial("12345678"), kFtDeviceNotFound);
  EXPECT_EQ(device->OpenBySerial("90477967"), kFtOk);
  EXPECT_EQ(device->SetLatencyTimer(2), kFtOk);
  EXPECT_EQ(device->Purge(kFtPurgeRx), kFtOk);
  const uint8_t reply[] = {0x41, 0x42, 0x43};
  FakeD2xxReplyToWrites(reply, sizeof reply);
  const uint8_t request[] = {0x03, 0x01};
  uint32_t count = 0;
  EXPECT_EQ(device->Write(request, sizeof request, &count), kFtOk);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(device->GetQueueStatus(&count), kFtOk);
  EXPECT_EQ(count, 3u);
  // Asking for more than is queued must not reach the library's blocking read.
  uint8_t buffer[10] = {};
  // Ten bytes are asked for but only three are queued, so the log must show a read of 3 and no
  // blocking read.
  EXPECT_EQ(device->Read(buffer, sizeof buffer, &count), kFtOk);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::string(buffer, buffer + 3), "ABC");
  EXPECT_EQ(FakeD2xxBlockingReads(), 0u);
  EXPECT_EQ(device->Close(), kFtOk);

  EXPECT_EQ(Log(),
            "FT_OpenEx 12345678 1\n"
            "FT_OpenEx 90477967 1\n"
            "FT_SetLatencyTimer 2\n"
            "FT_Purge 1\n"
            "FT_Write 03 01\n"
            "FT_Read 3\n"
            "FT_Close\n");
}

// Until OpenBySerial succeeds, and again after Close, calls return kFtInvalidHandle without
// logging anything.
TEST_F(D2xxBackendTest, StatusesPassThroughAndNoHandleMeansInvalidHandle) {
  uint32_t count = 0;
  EXPECT_EQ(device->GetQueueStatus(&count), kFtInvalidHandle);
  EXPECT_EQ(device->Close(), kFtInvalidHandle);
  EXPECT_EQ(Log(), "");

  ASSERT_EQ(device->OpenBySerial("90477967"), kFtOk);
  FakeD2xxFailNext("FT_Purge", kFtIoError);
  EXPECT_EQ(device->Purge(kFtPurgeRx), kFtIoError);
  // A failure status is returned unchanged, even a value such as 23 that has no named constant.
  FakeD2xxFailNext("FT_SetLatencyTimer", 23);
  EXPECT_EQ(device->SetLatencyTimer(2), 23u);
  EXPECT_EQ(device->Close(), kFtOk);
  EXPECT_EQ(device->Purge(kFtPurgeRx), kFtInvalidHandle);
}

// Detection opens the device, sets the latency to 2, purges twice, writes 0x02 and reads one byte.
// The answer 0x06 counts as an I2C dongle here.
TEST_F(D2xxBackendTest, TheLinkDetectsADongleThroughTheLibrary) {
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState, kI2cVariant);
  const uint8_t i2cDongle = 0x06;
  FakeD2xxReplyToWrites(&i2cDongle, 1);
  SetDongleDevice(device.get());

  EXPECT_EQ(DetectDongle(), 1);
  EXPECT_EQ(projectState.linkStatusText, "Dongle Ok");
  EXPECT_EQ(Log(),
            "FT_OpenEx 90477967 1\n"
            "FT_SetLatencyTimer 2\n"
            "FT_Purge 1\n"
            "FT_Purge 1\n"
            "FT_Write 02\n"
            "FT_Read 1\n");
  // The device is detached before the fixture destroys it, so the link keeps no dangling pointer.
  SetDongleDevice(nullptr);
}

#ifdef _WIN32
// For each platform: a path that does not exist, the library name the error must use, the install
// hint, and a real library that lacks the driver's functions.
constexpr const char* kMissingLibrary = "C:\\nonexistent\\ftd2xx.dll";
constexpr const char* kLibraryName = "ftd2xx.dll";
constexpr const char* kInstallHint = "\nInstall the vendor's D2XX driver for Windows";
// A library every process has, without the driver's calls.
constexpr const char* kForeignLibrary = "kernel32.dll";
#else
constexpr const char* kMissingLibrary = "/nonexistent/libftd2xx.so";
constexpr const char* kLibraryName = "libftd2xx.so";
constexpr const char* kInstallHint = "\nInstall the vendor's D2XX driver for Linux";
constexpr const char* kForeignLibrary = "libm.so.6";
#endif

// The error names the library and each path tried, each exactly once, and ends with the install
// hint. A library without the driver's symbols is refused with the names it lacks.
TEST(D2xxLoadTest, MissingOrForeignLibraryIsRefusedWithWhatWasTried) {
  std::string error;
  EXPECT_FALSE(D2xxDevice::Load({kMissingLibrary}, error));
  EXPECT_NE(error.find(std::string(kLibraryName) + " cannot be used"), std::string::npos) << error;
  EXPECT_NE(error.find(kMissingLibrary), std::string::npos) << error;
  // Each path named once, and what to do about it.
  EXPECT_EQ(error.find(kMissingLibrary), error.rfind(kMissingLibrary)) << error;
  EXPECT_NE(error.find(kInstallHint), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(D2xxDevice::Load({kForeignLibrary}, error));
  EXPECT_NE(error.find("lacks FT_OpenEx, FT_SetLatencyTimer"), std::string::npos) << error;

  // The next place is tried when the first has nothing.
  EXPECT_TRUE(D2xxDevice::Load({kMissingLibrary, FAKE_D2XX_PATH}, error));
}

// `tolvik list` on Windows: the adapters as the vendor's driver lists them.
TEST(D2xxAdaptersTest, ListsWhatTheDriverSeesAndWhatItCannotRead) {
  FakeD2xxReset();
  // In each entry, the last field marks an adapter that another program holds.
  const FakeD2xxAdapter plugged[] = {
      {0x0403, 0x6001, "90477967", "DORMEX USB dongle", false},
      {0x0403, 0x6014, "FT4XYZ12",
       "a description of exactly sixty-four characters, no NUL at all!!!", false},
      {0x0403, 0x6010, "90477968", "held by another program", true},
  };
  FakeD2xxSetAdapters(plugged, 3);
  std::vector<UsbAdapterInfo> adapters;
  std::string error;
  ASSERT_EQ(ListD2xxAdapters({FAKE_D2XX_PATH}, adapters, error), AdapterListing::kFound) << error;
  ASSERT_EQ(adapters.size(), 3u);
  EXPECT_EQ(adapters[0].vendorId, 0x0403);
  EXPECT_EQ(adapters[0].productId, 0x6001);
  EXPECT_EQ(adapters[0].serial, "90477967");
  EXPECT_EQ(adapters[0].description, "DORMEX USB dongle");
  EXPECT_TRUE(adapters[0].accessible);
  // A description that fills all 64 bytes with no terminating NUL must still come back as exactly
  // 64 characters.
  EXPECT_EQ(adapters[1].description.size(), 64u);
  EXPECT_EQ(adapters[2].productId, 0x6010);
  EXPECT_FALSE(adapters[2].accessible);
  // A held adapter is listed as not accessible, with an empty serial.
  EXPECT_EQ(adapters[2].serial, "");

  // When only held adapters are present the result is kAccessDenied, and with none at all it is
  // kNoAdapters with the vector cleared.
  FakeD2xxSetAdapters(plugged + 2, 1);
  EXPECT_EQ(ListD2xxAdapters({FAKE_D2XX_PATH}, adapters, error), AdapterListing::kAccessDenied);
  FakeD2xxSetAdapters(plugged, 0);
  EXPECT_EQ(ListD2xxAdapters({FAKE_D2XX_PATH}, adapters, error), AdapterListing::kNoAdapters);
  EXPECT_TRUE(adapters.empty());
  // A failed list call yields kFailed, with the library status in the error text. A missing
  // library also yields kFailed, with the install hint.
  FakeD2xxFailNext("FT_CreateDeviceInfoList", kFtIoError);
  EXPECT_EQ(ListD2xxAdapters({FAKE_D2XX_PATH}, adapters, error), AdapterListing::kFailed);
  EXPECT_NE(error.find("cannot list the adapters (status 4)"), std::string::npos) << error;
  EXPECT_EQ(ListD2xxAdapters({kMissingLibrary}, adapters, error), AdapterListing::kFailed);
  EXPECT_NE(error.find(kInstallHint), std::string::npos) << error;

  EXPECT_EQ(D2xxVersion({FAKE_D2XX_PATH}, error), "3.02.16");
}

}  // namespace
}  // namespace tolvik::testing
