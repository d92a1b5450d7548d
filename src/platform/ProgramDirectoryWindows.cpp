// Where the program and its user's settings live, on Windows.
#include <windows.h>
// The system's other headers need windows.h before them.
#include <shlobj.h>

#include "platform/ProgramDirectory.h"
#include "platform/WideText.h"

namespace tolvik {
namespace {

constexpr DWORD kFirstPathChars = MAX_PATH;
// Windows paths end at 32,767 characters.
constexpr DWORD kMostPathChars = 32768;

std::wstring ModuleFileName() {
  std::wstring path(kFirstPathChars, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A name that fills the buffer may have been cut short.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kMostPathChars) return {};
    path.resize(path.size() * 2);
  }
}

// %APPDATA% as the environment says, as Windows programs take it (a user or a test
// may point it elsewhere); the known folder when the variable is missing.
std::wstring RoamingAppData() {
  std::wstring path;
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (length > 1) {
    path.resize(length);
    path.resize(GetEnvironmentVariableW(L"APPDATA", path.data(), length));
  }
  if (!path.empty()) return path;
  wchar_t* folder = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
    path = folder;
  CoTaskMemFree(folder);
  return path;
}

}  // namespace

std::string ProgramDirectory() {
  const std::string path = Utf8FromWide(ModuleFileName());
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".\\";
  return path.substr(0, separator + 1);
}

std::string RunningProgramPath() { return Utf8FromWide(ModuleFileName()); }

std::string UserConfigDirectory() {
  const std::wstring appData = RoamingAppData();
  if (appData.empty()) return ".\\";
  std::string directory = Utf8FromWide(appData);
  if (directory.back() != '\\') directory += '\\';
  return directory + "tolvik\\";
}

}  // namespace tolvik
