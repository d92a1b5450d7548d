#include "platform/HelpDirectory.h"

#include <filesystem>
#include <system_error>

#include "platform/ProgramDirectory.h"
#include "platform/Utf8Path.h"

namespace tolvik {
namespace {

constexpr const char* kInstalledShareDirectory = "../share/tolvik";

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == kDirectorySeparator))
    path.pop_back();
  return path;
}

}  // namespace

std::string InstalledHelpDirectoryFor(const std::string& programDirectory) {
  namespace fs = std::filesystem;
  // The program directory comes from the kernel's own resolved path, so folding the
  // ".." by text names the same directory, only more readably in the dialog.
  const fs::path shared =
      (PathFromUtf8(programDirectory) / kInstalledShareDirectory).lexically_normal();
  std::error_code error;
  if (fs::is_regular_file(shared / kHelpPageName, error))
    return WithoutTrailingSlash(Utf8FromPath(shared));
  return WithoutTrailingSlash(programDirectory);
}

std::string InstalledHelpDirectory() { return InstalledHelpDirectoryFor(ProgramDirectory()); }

}  // namespace tolvik
