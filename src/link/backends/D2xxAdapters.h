#pragma once
#include <string>
#include <vector>

#include "link/backends/HardwareDevices.h"

namespace tolvik {

// The adapters the vendor's driver of `paths` sees, with the texts it reads from
// them. An adapter another program holds open shows no texts: it is listed as not
// accessible. kFailed with `error` when the driver cannot be loaded.
AdapterListing ListD2xxAdapters(const std::vector<std::string>& paths,
                                std::vector<UsbAdapterInfo>& adapters, std::string& error);

// The version of the vendor's driver of `paths` ("3.02.16"); empty with `error`
// when it cannot be loaded or does not say.
std::string D2xxVersion(const std::vector<std::string>& paths, std::string& error);

}  // namespace tolvik
