#include <gtest/gtest.h>

#include <string>

#include "FakeD2xx.h"
#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "link/backends/D2xxDevice.h"
#include "state/ProjectState.h"

namespace tolvik::testing {
namespace {

class D2xxBackendTest : public ::testing::Test {
 protected:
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

TEST_F(D2xxBackendTest, StatusesPassThroughAndNoHandleMeansInvalidHandle) {
  uint32_t count = 0;
  EXPECT_EQ(device->GetQueueStatus(&count), kFtInvalidHandle);
  EXPECT_EQ(device->Close(), kFtInvalidHandle);
  EXPECT_EQ(Log(), "");

  ASSERT_EQ(device->OpenBySerial("90477967"), kFtOk);
  FakeD2xxFailNext("FT_Purge", kFtIoError);
  EXPECT_EQ(device->Purge(kFtPurgeRx), kFtIoError);
  FakeD2xxFailNext("FT_SetLatencyTimer", 23);
  EXPECT_EQ(device->SetLatencyTimer(2), 23u);
  EXPECT_EQ(device->Close(), kFtOk);
  EXPECT_EQ(device->Purge(kFtPurgeRx), kFtInvalidHandle);
}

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
  SetDongleDevice(nullptr);
}

TEST(D2xxLoadTest, MissingOrForeignLibraryIsRefusedWithWhatWasTried) {
  std::string error;
  EXPECT_FALSE(D2xxDevice::Load({"/nonexistent/libftd2xx.so"}, error));
  EXPECT_NE(error.find("libftd2xx.so cannot be used"), std::string::npos) << error;
  EXPECT_NE(error.find("/nonexistent/libftd2xx.so"), std::string::npos) << error;
  // Each path named once, and what to do about it.
  EXPECT_EQ(error.find("/nonexistent/libftd2xx.so"), error.rfind("/nonexistent/libftd2xx.so"))
      << error;
  EXPECT_NE(error.find("\nInstall the vendor's D2XX driver for Linux"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(D2xxDevice::Load({"libm.so.6"}, error));
  EXPECT_NE(error.find("lacks FT_OpenEx, FT_SetLatencyTimer"), std::string::npos) << error;

  // The next place is tried when the first has nothing.
  EXPECT_TRUE(D2xxDevice::Load({"/nonexistent/libftd2xx.so", FAKE_D2XX_PATH}, error));
}

}  // namespace
}  // namespace tolvik::testing
