/*
 * Checks how the libftdi backend maps libusb error codes to driver statuses, and how a fresh
 * hardware device behaves before any dongle is open. Choosing a backend by name is checked as
 * well.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/backends/HardwareDevices.h"
#include "link/backends/LibusbStatus.h"

namespace tolvik::testing {
namespace {

TEST(LibftdiBackendTest, UsbErrorsBecomeDriverStatuses) {
  const std::pair<int, FtStatus> rows[] = {
      {0, kFtOk},
      {-1, kFtIoError},                 // I/O
      {-2, kFtInvalidParameter},        // invalid parameter
      {-3, kFtDeviceNotOpened},         // access denied
      {-4, kFtDeviceNotFound},          // no device: unplugged
      {-5, kFtDeviceNotFound},          // not found
      {-6, kFtDeviceNotOpened},         // busy
      {-7, kFtIoError},                 // time-out
      {-9, kFtIoError},                 // pipe
      {-11, kFtInsufficientResources},  // no memory
      {-12, kFtNotSupported},           // not supported
      {-99, kFtIoError},                // other
      {kLibftdiNoOpenDevice, kFtDeviceNotOpened},
  };
  // Several codes fold into one status; an unlisted negative code becomes an I/O error.
  for (const auto& [code, status] : rows) EXPECT_EQ(FtStatusFromLibusb(code), status) << code;
}

TEST(LibftdiBackendTest, NoDongleIsFoundWhereNoneIsPlugged) {
  std::string error;
  std::unique_ptr<FtDevice> device = MakeHardwareDevice("libftdi", error);
  ASSERT_TRUE(device) << error;
  uint32_t queued = 0;
  // Before any open, even a queue query reports an invalid handle.
  EXPECT_EQ(device->GetQueueStatus(&queued), kFtInvalidHandle);

  std::vector<UsbAdapterInfo> adapters;
  const AdapterListing listing = ListUsbAdapters(adapters, error);
  // The rest holds only on a machine with no adapters. A listing error skips the test too.
  if (listing != AdapterListing::kNoAdapters) GTEST_SKIP() << "USB adapters are plugged in";
  EXPECT_TRUE(adapters.empty());
  EXPECT_EQ(device->OpenBySerial("90477967"), kFtDeviceNotFound);
}

TEST(HardwareDevicesTest, UnknownDriverIsNamed) {
  std::string error;
  EXPECT_FALSE(MakeHardwareDevice("serial", error));
  // The error names the rejected driver and the two accepted ones.
  EXPECT_EQ(error, "unknown driver \"serial\" (libftdi or d2xx)");
}

}  // namespace
}  // namespace tolvik::testing
