#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "link/backends/HardwareDevices.h"

namespace tolvik {

// Where the udev rule that lets users open the dongles is installed, and what makes
// udev apply it without a reboot.
inline constexpr const char* kUdevRulePath = "/lib/udev/rules.d/60-tolvik-ftdi.rules";
inline constexpr const char* kUdevReload = "sudo udevadm control --reload && sudo udevadm trigger";
inline constexpr const char* kUdevGroup = "plugdev";

// Shows what the adapter listing found: a table (or one JSON object a line) on
// `out`, explanations on `err`. Returns the exit status: 0 adapters listed, 1 none
// plugged in, 3 adapters there but none may be opened, or USB not usable at all.
int ReportAdapters(AdapterListing listing, const std::vector<UsbAdapterInfo>& adapters,
                   const std::string& error, bool json, std::ostream& out, std::ostream& err);

}  // namespace tolvik
