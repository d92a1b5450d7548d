// A private temporary file on Windows: made new in the user's own %TEMP%, which
// other users cannot read.
#include <windows.h>

#include "platform/PrivateFile.h"
#include "platform/WideText.h"
#include "platform/WriteAllWindows.h"

namespace tolvik {
namespace {

// How many taken names are tried before creation gives up.
constexpr unsigned kAttempts = 100;
bool CreateWithBytes(const std::string& bytes, std::string& path, std::string& error) {
  wchar_t directory[MAX_PATH + 1];
  // The size is counted in wide characters, terminator included; a returned length over MAX_PATH
  // is the size it would need, so it is refused like 0.
  const DWORD length = GetTempPathW(MAX_PATH + 1, directory);
  if (length == 0 || length > MAX_PATH) {
    error = "no temporary directory";
    return false;
  }
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    // The tick count plus the attempt makes each retry's name differ: ticks 5000 give
    // tolvik-<pid>-5000.bin, then -5001.bin.
    const std::wstring candidate = std::wstring(directory) + L"tolvik-" +
                                   std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(GetTickCount() + attempt) + L".bin";
    // CREATE_NEW: a name someone else placed there is never written into.
    HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS) continue;
      error = "cannot create a temporary file: " + WindowsErrorText(code);
      return false;
    }
    const bool written = WriteAllToHandle(file, bytes);
    // Read right after the write, before CloseHandle can change the last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!written) {
      DeleteFileW(candidate.c_str());
      error = "cannot write the temporary file: " + WindowsErrorText(code);
      return false;
    }
    // The path is kept in UTF-8; the destructor turns it back into wide characters to delete the
    // file.
    path = Utf8FromWide(candidate);
    return true;
  }
  error = "cannot create a temporary file in " + Utf8FromWide(directory);
  return false;
}

}  // namespace

PrivateFile::PrivateFile(const std::string& bytes, std::string& error) {
  if (!CreateWithBytes(bytes, path_, error)) path_.clear();
}

PrivateFile::~PrivateFile() {
  if (!path_.empty()) DeleteFileW(WideFromUtf8(path_).c_str());
}

}  // namespace tolvik
