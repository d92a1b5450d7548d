#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/FtDevice.h"

namespace tolvik {

// The drivers that reach a real dongle on this system, the default first: "libftdi"
// (the open driver) and "d2xx" (the vendor's library, loaded at run time) on Linux;
// "d2xx" alone on Windows.
const std::vector<std::string>& HardwareBackends();

// The device of a real dongle, by the name of the driver that reaches it (one of
// HardwareBackends). nullptr with `error` set when the driver cannot be used.
std::unique_ptr<FtDevice> MakeHardwareDevice(const std::string& backend, std::string& error);

// The version of the libftdi library this process runs with, e.g. "1.5" (Linux).
std::string LibftdiVersion();

// The default driver and its version, for --version: "libftdi 1.5" on Linux,
// "D2XX 3.02.16" on Windows (or that the driver is not installed).
std::string HardwareDriverVersion();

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

// The adapters the default driver can reach: on Linux those libftdi finds
// (0403:6001, 6010, 6011, 6014, 6015), on Windows those the vendor's driver lists.
AdapterListing ListUsbAdapters(std::vector<UsbAdapterInfo>& adapters, std::string& error);

}  // namespace tolvik
