// A driver's shared library on Linux, through dlopen.
#include <dlfcn.h>

#include "link/backends/DriverLibrary.h"

namespace tolvik {

std::unique_ptr<DriverLibrary> DriverLibrary::Load(const std::string& path, std::string& reason) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* said = dlerror();
    reason = said ? said : "cannot be loaded";
    // The loader's reason begins with the name it was given; say it once.
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    return nullptr;
  }
  return std::unique_ptr<DriverLibrary>(new DriverLibrary(handle));
}

DriverLibrary::~DriverLibrary() { dlclose(handle_); }

void* DriverLibrary::Function(const char* name) const { return dlsym(handle_, name); }

}  // namespace tolvik
