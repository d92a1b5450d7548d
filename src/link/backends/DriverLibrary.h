#pragma once
#include <memory>
#include <string>

namespace tolvik {

// A driver's shared library, loaded at run time and unloaded when the object goes:
// dlopen on Linux; on Windows LoadLibraryExW, searching only the program's own
// directory and the system's (never the current directory, where any file of the
// name would be loaded).
class DriverLibrary {
 public:
  // nullptr with `reason` set (the loader's words) when `path` cannot be loaded.
  static std::unique_ptr<DriverLibrary> Load(const std::string& path, std::string& reason);
  ~DriverLibrary();
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  // The address of the exported function `name`, or nullptr.
  void* Function(const char* name) const;

 private:
  explicit DriverLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace tolvik
