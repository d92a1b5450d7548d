// Starting a program that runs on its own (the help browser), on Windows.
#include <windows.h>

#include "platform/CommandLineQuoting.h"
#include "platform/DetachedStart.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {
namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring PathVariable() {
  const DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (length <= 1) return {};
  std::wstring value(length, L'\0');
  value.resize(GetEnvironmentVariableW(L"PATH", value.data(), length));
  return value;
}

// A bare name is looked for on PATH alone, as on Linux: left to itself CreateProcessW
// would try the current directory first, where any file of that name would run.
// ".exe" is added to a name without an extension.
std::wstring ProgramFile(const std::wstring& program) {
  if (program.find_first_of(L"\\/:") != std::wstring::npos) return program;
  const bool hasExtension = program.find(L'.') != std::wstring::npos;
  const std::wstring path = PathVariable();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring directory = path.substr(start, end - start);
    start = end + 1;
    if (directory.empty()) continue;
    if (directory.back() != L'\\' && directory.back() != L'/') directory += L'\\';
    if (IsFile(directory + program)) return directory + program;
    if (!hasExtension && IsFile(directory + program + L".exe"))
      return directory + program + L".exe";
  }
  return {};
}

}  // namespace

int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return 0;
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(program);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const std::wstring file = ProgramFile(WideFromUtf8(program));
  if (file.empty()) return 0;
  std::wstring commandLine = WideFromUtf8(WindowsCommandLine(argv));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started))
    return 0;
  // Nothing is kept of it: Windows leaves no zombie to collect.
  WindowsHandle process(started.hProcess);
  WindowsHandle thread(started.hThread);
  return 1;
}

}  // namespace tolvik
