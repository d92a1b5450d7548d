// The guarded read of a user-named file on Windows: the type is judged on the open
// handle, so a console, serial port or pipe named in its place is refused unread.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {
namespace {

constexpr DWORD kReadChunkBytes = 64 * 1024;

// The error of the last open or read that failed; 0 after one that did not.
thread_local DWORD lastFailure = 0;

FileReadResult OpenFailure(DWORD error) {
  lastFailure = error;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return FileReadResult::kMissing;
    case ERROR_PIPE_BUSY:  // a named pipe whose server is busy: a pipe all the same
      return FileReadResult::kNotRegular;
    default:
      return FileReadResult::kFailed;
  }
}

// Backup semantics let a directory be opened too, so that it is named as what it is
// rather than refused for lack of access.
FileReadResult OpenChecked(const std::string& path, size_t maxBytes, HANDLE& handle) {
  lastFailure = 0;
  handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OpenFailure(GetLastError());
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileReadResult::kNotRegular;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    lastFailure = GetLastError();
    return FileReadResult::kFailed;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileReadResult::kNotRegular;
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) return FileReadResult::kTooLarge;
  return FileReadResult::kRead;
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  HANDLE opened = INVALID_HANDLE_VALUE;
  const FileReadResult judged = OpenChecked(path, maxBytes, opened);
  WindowsHandle file(opened);
  if (judged != FileReadResult::kRead) return judged;
  LARGE_INTEGER size{};
  size_t seen = 0;
  if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
    seen = static_cast<size_t>(size.QuadPart);
  bytes.reserve(seen);

  // To the end rather than to the size seen at open, as on Linux: a file that grows
  // meanwhile is still held to the limit. The chunk is no larger than that size and
  // one byte more, so a small file costs no large buffer.
  std::vector<char> chunk(std::min<size_t>(kReadChunkBytes, seen + 1));
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      lastFailure = GetLastError();
      bytes.clear();
      return FileReadResult::kFailed;
    }
    if (got == 0) return FileReadResult::kRead;
    if (bytes.size() + got > maxBytes) {
      bytes.clear();
      return FileReadResult::kTooLarge;
    }
    bytes.append(chunk.data(), got);
  }
}

FileReadResult ReadRegularFileHead(const std::string& path, size_t count, std::string& head) {
  head.clear();
  HANDLE opened = INVALID_HANDLE_VALUE;
  const FileReadResult judged = OpenChecked(path, SIZE_MAX, opened);
  WindowsHandle file(opened);
  if (judged != FileReadResult::kRead) return judged;
  head.resize(count);
  size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(count - done, kReadChunkBytes));
    if (!ReadFile(file.Get(), head.data() + done, asked, &got, nullptr)) {
      lastFailure = GetLastError();
      head.clear();
      return FileReadResult::kFailed;
    }
    if (got == 0) break;
    done += got;
  }
  head.resize(done);
  return FileReadResult::kRead;
}

std::string LastFileReadCause() {
  return lastFailure != 0 ? WindowsErrorText(lastFailure) : std::string();
}

FileReadResult CheckRegularFile(const std::string& path, size_t maxBytes) {
  HANDLE opened = INVALID_HANDLE_VALUE;
  const FileReadResult judged = OpenChecked(path, maxBytes, opened);
  WindowsHandle file(opened);
  return judged;
}

}  // namespace tolvik
