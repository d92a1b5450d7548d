// A shared file under LockFileEx on Windows; new contents are written in place.
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/Format.h"
#include "platform/LockedFile.h"
#include "platform/TurnByteWindows.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {

namespace {

constexpr auto kLockRetry = std::chrono::milliseconds(20);
// Reads GetLastError itself, so it must be called straight after the call that failed.
std::string Failed(const char* what, const std::string& path) {
  return Format("cannot %s \"%s\": %s", what, path.c_str(),
                WindowsErrorText(GetLastError()).c_str());
}

}  // namespace

// `locked` tells the destructor whether there is a lock to give up.
struct LockedFile::Parts {
  std::string path;
  WindowsHandle file;
  bool locked = false;
  bool replaced = false;
  // The body runs before `file` is destroyed, so the byte is unlocked while its handle is still
  // open.
  ~Parts() {
    if (!locked) return;
    OVERLAPPED at{};
    at.OffsetHigh = kTurnByteHigh;
    UnlockFileEx(file.Get(), 0, 1, 0, &at);
  }
};

LockedFile::LockedFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
LockedFile::LockedFile(LockedFile&& other) noexcept = default;
LockedFile::~LockedFile() = default;

std::optional<LockedFile> LockedFile::Lock(const std::string& path, uint32_t waitMs,
                                           std::string& error) {
  // steady_clock, so a change of the system clock neither shortens nor stretches the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  auto parts = std::make_unique<Parts>();
  parts->path = path;
  // Made read-only to keep it as it is: said so in those words, as on Linux, rather
  // than as the access the open below would be denied (or, for an administrator
  // under some systems, granted).
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  // When the attributes cannot be read, the check is skipped and the open below reports the
  // failure.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = Format("\"%s\" is read-only", path.c_str());
    return std::nullopt;
  }
  // OPEN_EXISTING means a missing file fails here rather than being created. Sharing read and
  // write lets other stations open the file too and meet at the lock.
  parts->file = WindowsHandle(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!parts->file.IsOpen()) {
    error = Failed("open for writing", path);
    return std::nullopt;
  }
  if (GetFileType(parts->file.Get()) != FILE_TYPE_DISK) {
    error = Format("\"%s\" is not a file on a disk", path.c_str());
    return std::nullopt;
  }
  for (;;) {
    OVERLAPPED at{};
    // The lock covers one byte whose offset has kTurnByteHigh as its upper half, the same byte
    // WritersTurn takes. The destructor must name that byte to unlock it.
    at.OffsetHigh = kTurnByteHigh;
    // FAIL_IMMEDIATELY keeps the wait under the deadline instead of blocking until the holder lets
    // go.
    if (LockFileEx(parts->file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &at)) {
      parts->locked = true;
      return LockedFile(std::move(parts));
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION) {
      error = Failed("lock", path);
      return std::nullopt;
    }
    // Checked only after a failed try, so waitMs 0 still tries once. The message truncates, so
    // 1500 ms reads "1 s".
    if (std::chrono::steady_clock::now() >= deadline) {
      error =
          Format("\"%s\" stayed locked by another process for %u s", path.c_str(), waitMs / 1000);
      return std::nullopt;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
}

bool LockedFile::Read(std::string& text, std::string& error) {
  text.clear();
  // Starts from offset 0 every time, so a second Read, or one after Replace, still sees the whole
  // file.
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(parts_->file.Get(), start, nullptr, FILE_BEGIN)) {
    error = Failed("read", parts_->path);
    return false;
  }
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(parts_->file.Get(), buffer, sizeof buffer, &got, nullptr)) {
      error = Failed("read", parts_->path);
      return false;
    }
    if (got == 0) return true;
    text.append(buffer, got);
  }
}

// Rewrites in place from offset 0. SetEndOfFile then cuts the rest of longer old contents: 4 new
// bytes over 10 old would otherwise keep 6 old ones.
bool LockedFile::Replace(const std::string& text, std::string& error) {
  if (parts_->replaced) {
    error = Format("\"%s\" was already replaced under this lock", parts_->path.c_str());
    return false;
  }
  HANDLE file = parts_->file.Get();
  LARGE_INTEGER start{};
  DWORD written = 0;
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ||
      !WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size() || !SetEndOfFile(file)) {
    error = Failed("write", parts_->path);
    return false;
  }
  if (!FlushFileBuffers(file)) {
    error = Failed("flush to disk", parts_->path);
    return false;
  }
  // Set only after the flush, so a failed Replace may be called again.
  parts_->replaced = true;
  return true;
}

}  // namespace tolvik
