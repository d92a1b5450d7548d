// A new file on Windows: CREATE_NEW, then FlushFileBuffers.
#include <windows.h>

#include "platform/Format.h"
#include "platform/NewFile.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {

int CreateNewFileDurably(const std::string& path, const std::string& text, std::string& error) {
  const std::wstring wide = WideFromUtf8(path);
  // Share mode 0 keeps other openers out while writing, and CREATE_NEW fails with
  // ERROR_FILE_EXISTS rather than replacing a file.
  WindowsHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    const DWORD code = GetLastError();
    error = code == ERROR_FILE_EXISTS
                ? Format("\"%s\" exists already; it is left as it is", path.c_str())
                : Format("cannot create \"%s\": %s", path.c_str(), WindowsErrorText(code).c_str());
    return 0;
  }
  DWORD written = 0;
  const bool ok =
      WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size() && FlushFileBuffers(file.Get());
  // The code is taken before Close can set another, and it is only reported when `ok` is false.
  const DWORD code = GetLastError();
  file.Close();
  if (!ok) {
    DeleteFileW(wide.c_str());
    error = Format("cannot write \"%s\": %s", path.c_str(), WindowsErrorText(code).c_str());
    return 0;
  }
  return 1;
}

}  // namespace tolvik
