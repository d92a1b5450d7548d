#include "link/backends/HardwareDevices.h"

#include "link/backends/D2xxDevice.h"
#include "link/backends/LibftdiDevice.h"

namespace tolvik {

std::unique_ptr<FtDevice> MakeHardwareDevice(const std::string& backend, std::string& error) {
  if (backend == "libftdi") return LibftdiDevice::Create(error);
  if (backend == "d2xx") return D2xxDevice::Load(DefaultD2xxLibraryPaths(), error);
  error = "unknown driver \"" + backend + "\" (libftdi or d2xx)";
  return nullptr;
}

}  // namespace tolvik
