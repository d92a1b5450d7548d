// Whether a file or directory may be written, on Windows: asked by opening it for
// the access the save needs, so that its access rights decide.
#include <windows.h>

#include "platform/FileAccess.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool MayRewriteFile(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;
  const WindowsHandle file(CreateFileW(wide.c_str(), FILE_WRITE_DATA, kShareAll, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsOpen() && GetFileType(file.Get()) == FILE_TYPE_DISK;
}

bool MayAddFilesTo(const std::string& directory) {
  // A directory opens only with backup semantics; FILE_ADD_FILE is the right to
  // create a file in it.
  const WindowsHandle opened(CreateFileW(WideFromUtf8(directory).c_str(), FILE_ADD_FILE, kShareAll,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
  return opened.IsOpen();
}

}  // namespace tolvik
