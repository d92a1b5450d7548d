#include "link/backends/HardwareDevices.h"

#include "link/backends/D2xxAdapters.h"
#include "link/backends/D2xxDevice.h"
#ifndef _WIN32
#include "link/backends/LibftdiDevice.h"
#endif

namespace tolvik {

const std::vector<std::string>& HardwareBackends() {
  // libftdi and libusb are not built on Windows, where the vendor's driver owns the
  // adapters: their device driver is the one the vendor's installer sets up.
#ifdef _WIN32
  static const std::vector<std::string> backends = {"d2xx"};
#else
  static const std::vector<std::string> backends = {"libftdi", "d2xx"};
#endif
  return backends;
}

std::unique_ptr<FtDevice> MakeHardwareDevice(const std::string& backend, std::string& error) {
#ifndef _WIN32
  if (backend == "libftdi") return LibftdiDevice::Create(error);
#endif
  if (backend == "d2xx") return D2xxDevice::Load(DefaultD2xxLibraryPaths(), error);
#ifdef _WIN32
  error = "unknown driver \"" + backend + "\" (d2xx)";
#else
  error = "unknown driver \"" + backend + "\" (libftdi or d2xx)";
#endif
  return nullptr;
}

std::string HardwareDriverVersion() {
#ifdef _WIN32
  std::string error;
  const std::string version = D2xxVersion(DefaultD2xxLibraryPaths(), error);
  return version.empty() ? "D2XX driver (ftd2xx.dll) not installed" : "D2XX " + version;
#else
  return "libftdi " + LibftdiVersion();
#endif
}

}  // namespace tolvik
