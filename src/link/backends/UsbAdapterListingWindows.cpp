// The adapters on Windows, as the vendor's driver lists them.
#include "link/backends/D2xxAdapters.h"
#include "link/backends/D2xxLibrary.h"
#include "link/backends/HardwareDevices.h"

namespace tolvik {

AdapterListing ListUsbAdapters(std::vector<UsbAdapterInfo>& adapters, std::string& error) {
  return ListD2xxAdapters(DefaultD2xxLibraryPaths(), adapters, error);
}

}  // namespace tolvik
