#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/FtDevice.h"
#include "link/backends/HardwareDevices.h"
#include "sim/Simulator.h"
#include "usb/DongleLine.h"
#include "usb/FtdiChip.h"
#include "usb/UsbTestbed.h"

namespace tolvik::usb {

// One adapter with the simulator's dongle and target behind it, plugged into a fresh
// testbed, and the libftdi backend's device (not yet open).
class UsbFixture : public ::testing::Test {
 protected:
  explicit UsbFixture(SimConfig config = {}) : line(config), chip(ChipIdentity{}, line) {}

  void SetUp() override {
    node = testbed.Plug(chip);
    std::string error;
    device = MakeHardwareDevice("libftdi", error);
    ASSERT_TRUE(device) << error;
  }
  void TearDown() override { device.reset(); }

  // Opens the dongle as the link does at Start: open, latency timer 2 ms, purge.
  void OpenAsTheLinkDoes() {
    ASSERT_EQ(device->OpenBySerial(kDongleSerialText), kFtOk);
    ASSERT_EQ(device->SetLatencyTimer(2), kFtOk);
    ASSERT_EQ(device->Purge(kFtPurgeRx), kFtOk);
  }

  static constexpr const char* kDongleSerialText = "90477967";
  UsbTestbed testbed;
  DongleLine line;
  FtdiChip chip;
  std::string node;
  std::unique_ptr<FtDevice> device;
};

}  // namespace tolvik::usb
