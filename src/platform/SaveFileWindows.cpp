// Saving a file on Windows: a temporary file beside the old one takes its place with
// ReplaceFileW (which keeps the old file's attributes and access rights), or with
// MoveFileExW for a new file; a rewrite in place where that would lose something.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/SaveFile.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"
#include "platform/WriteAllWindows.h"

namespace tolvik {
namespace {

// Names tried for the temporary file before the directory is taken to refuse it.
constexpr int kTemporaryNameTries = 100;
constexpr const wchar_t* kLongPathPrefix = L"\\\\?\\";
constexpr const wchar_t* kLongUncPrefix = L"\\\\?\\UNC\\";

std::atomic<unsigned> temporaryCount{0};

WindowsHandle OpenExisting(const std::wstring& path, DWORD access, DWORD share) {
  return WindowsHandle(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Everything a device or pipe in the target's place would break is refused here.
bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

// The file's contents are replaced where it stands, for a file whose other names
// (hard links) would keep the old contents after a replacement, or whose directory
// takes no new files.
int RewriteInPlace(const std::wstring& target, const std::string& bytes) {
  WindowsHandle file = OpenExisting(target, GENERIC_WRITE, FILE_SHARE_READ);
  if (!file.IsOpen() || !IsDiskFile(file.Get())) return 0;
  return SetEndOfFile(file.Get()) && WriteAllToHandle(file.Get(), bytes) &&
         FlushFileBuffers(file.Get()) && file.Close();
}

// The attributes a replacement takes over from the file it replaces, so that the
// file is never seen with others (ReplaceFileW keeps them too, where it is
// implemented in full). Read-only is not among them: such a file is not replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A new file beside `target` with `attributes`; `error` says why there is none.
WindowsHandle CreateTemporary(const std::wstring& target, DWORD attributes, std::wstring& name,
                              DWORD& error) {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    name = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(temporaryCount++) + L".tmp";
    WindowsHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsOpen()) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return WindowsHandle();
}

bool MoveOver(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The complete temporary file takes the target's name. ReplaceFileW keeps what the
// user set on the old file; when it fails after the old file is already gone, the
// plain move finishes the job.
bool TakeTargetsPlace(const std::wstring& temporary, const std::wstring& target, bool exists) {
  if (!exists) return MoveOver(temporary, target);
  if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr))
    return true;
  const DWORD error = GetLastError();
  return (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
          error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) &&
         MoveOver(temporary, target);
}

std::wstring WithoutLongPathPrefix(std::wstring path) {
  if (path.rfind(kLongUncPrefix, 0) == 0) return L"\\\\" + path.substr(wcslen(kLongUncPrefix));
  if (path.rfind(kLongPathPrefix, 0) == 0) return path.substr(wcslen(kLongPathPrefix));
  return path;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  // Opening follows every link; the handle knows the name it ended at.
  WindowsHandle file(CreateFileW(WideFromUtf8(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return path;
  std::wstring finalPath(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(file.Get(), finalPath.data(),
                                                   static_cast<DWORD>(finalPath.size()), 0);
    if (length == 0) return path;
    if (length < finalPath.size()) {
      finalPath.resize(length);
      return Utf8FromWide(WithoutLongPathPrefix(finalPath));
    }
    finalPath.resize(length);
  }
}

int SaveFileContents(const std::string& path, const std::string& bytes) {
  const std::wstring target = WideFromUtf8(FollowLinks(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return 0;
    std::error_code ignored;
    const std::filesystem::path parent = PathFromUtf8(Utf8FromWide(target)).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  }
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  if (exists) {
    WindowsHandle old =
        OpenExisting(target, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!old.IsOpen() || !IsDiskFile(old.Get()) || !GetFileInformationByHandle(old.Get(), &info))
      return 0;
    if (info.nNumberOfLinks > 1) return RewriteInPlace(target, bytes);
  }

  std::wstring temporary;
  DWORD createError = 0;
  WindowsHandle file =
      CreateTemporary(target, exists ? attributes & kKeptAttributes : 0, temporary, createError);
  if (!file.IsOpen()) {
    // A writable file in a directory that takes no new files is still the user's file.
    return exists && createError == ERROR_ACCESS_DENIED ? RewriteInPlace(target, bytes) : 0;
  }
  const bool written =
      WriteAllToHandle(file.Get(), bytes) && FlushFileBuffers(file.Get()) && file.Close();
  if (!written || !TakeTargetsPlace(temporary, target, exists)) {
    file.Close();
    DeleteFileW(temporary.c_str());
    return 0;
  }
  return 1;
}

}  // namespace tolvik
