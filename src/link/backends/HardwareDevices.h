#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/FtDevice.h"

namespace tolvik {

// The device of a real dongle, by the name of the driver that reaches it:
// "libftdi" (the open driver, the default) or "d2xx" (the vendor's library,
// loaded at run time). nullptr with `error` set when the driver cannot be used.
std::unique_ptr<FtDevice> MakeHardwareDevice(const std::string& backend, std::string& error);

// The version of the libftdi library this process runs with, e.g. "1.5".
std::string LibftdiVersion();

// One USB adapter that could be a dongle.
struct UsbAdapterInfo {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string serial;
  std::string description;
  // false: the adapter is there, but this user may not open it to read its texts.
  bool accessible = true;
};

enum class AdapterListing {
  kFound,         // at least one adapter could be read
  kNoAdapters,    // no adapter of the dongle's USB IDs is plugged in
  kAccessDenied,  // adapters are there, but none may be opened by this user
  kFailed,        // USB could not be enumerated at all; see `error`
};

// The adapters the libftdi driver can reach (0403:6001, 6010, 6011, 6014, 6015).
AdapterListing ListUsbAdapters(std::vector<UsbAdapterInfo>& adapters, std::string& error);

}  // namespace tolvik
