#include <ftdi.h>

#include "link/backends/HardwareDevices.h"

namespace tolvik {

std::string LibftdiVersion() {
  // Asked of the library loaded now, not of the headers it was built with.
  const ftdi_version_info info = ftdi_get_library_version();
  return info.version_str != nullptr ? info.version_str : "unknown";
}

}  // namespace tolvik
