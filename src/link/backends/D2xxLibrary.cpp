/*
 * Finds the vendor's D2XX library by trying the paths in order and returning the first that loads
 * and exports every requested function. Each rejected path adds a line giving the loader's reason
 * or the missing names. The final error therefore lists every attempt, followed by the platform's
 * install hint.
 */
#include "link/backends/D2xxLibrary.h"

namespace tolvik {

namespace {

#ifdef _WIN32
// Said by tolvik.exe and by the window programs alike.
constexpr const char* kLibraryName = "ftd2xx.dll";
constexpr const char* kInstallHint =
    "Install the vendor's D2XX driver for Windows (its setup puts ftd2xx.dll in the system "
    "directory), or put ftd2xx.dll in the folder of this program.";
#else
constexpr const char* kLibraryName = "libftd2xx.so";
constexpr const char* kInstallHint =
    "Install the vendor's D2XX driver for Linux (libftd2xx.so in /usr/local/lib), "
    "or use --backend libftdi.";
#endif

}  // namespace

std::vector<std::string> DefaultD2xxLibraryPaths() {
#ifdef _WIN32
  return {"ftd2xx.dll"};
#else
  return {"libftd2xx.so", "/usr/local/lib/libftd2xx.so"};
#endif
}

std::unique_ptr<DriverLibrary> LoadD2xxLibrary(const std::vector<std::string>& paths,
                                               const std::vector<const char*>& functions,
                                               std::string& error) {
  std::string tried;
  for (const std::string& path : paths) {
    std::string reason;
    std::unique_ptr<DriverLibrary> library = DriverLibrary::Load(path, reason);
    if (!library) {
      tried += "\n  " + path + ": " + reason;
      continue;
    }
    std::string missing;
    for (const char* function : functions) {
      if (library->Function(function)) continue;
      // Names are comma-separated: if FT_Read and FT_Close are missing, the line reads "lacks
      // FT_Read, FT_Close".
      missing += missing.empty() ? function : std::string(", ") + function;
    }
    if (missing.empty()) return library;
    tried += "\n  " + path + ": lacks " + missing;
  }
  // With an empty paths list the error has no tried lines, only the library name and the hint.
  error = std::string("the vendor's driver ") + kLibraryName + " cannot be used:" + tried + "\n" +
          kInstallHint;
  return nullptr;
}

}  // namespace tolvik
