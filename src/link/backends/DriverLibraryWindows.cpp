// A driver's DLL on Windows, through LoadLibraryExW.
#include <windows.h>

#include "link/backends/DriverLibrary.h"
#include "platform/WideText.h"

namespace tolvik {

std::unique_ptr<DriverLibrary> DriverLibrary::Load(const std::string& path, std::string& reason) {
  // The program's directory, System32 and the directories added for the process;
  // not the current directory, not PATH.
  HMODULE module =
      LoadLibraryExW(WideFromUtf8(path).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) {
    reason = WindowsErrorText(GetLastError());
    return nullptr;
  }
  return std::unique_ptr<DriverLibrary>(new DriverLibrary(module));
}

DriverLibrary::~DriverLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* DriverLibrary::Function(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace tolvik
