// The board log's append on Windows: a handle that may only append, one WriteFile,
// then FlushFileBuffers.
#include <windows.h>

#include "platform/DurableAppend.h"
#include "platform/Format.h"
#include "platform/TurnByteWindows.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {

namespace {

// Holds the writers' turn while it lives.
class WritersTurn {
 public:
  explicit WritersTurn(HANDLE file) : file_(file) {
    OVERLAPPED at{};
    at.OffsetHigh = kTurnByteHigh;
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
  }
  ~WritersTurn() {
    if (!held_) return;
    OVERLAPPED at{};
    at.OffsetHigh = kTurnByteHigh;
    UnlockFileEx(file_, 0, 1, 0, &at);
  }
  WritersTurn(const WritersTurn&) = delete;
  WritersTurn& operator=(const WritersTurn&) = delete;

 private:
  HANDLE file_;
  bool held_ = false;
};

}  // namespace

int AppendLineDurably(const std::string& path, const std::string& line, std::string& error) {
  const std::string whole = line + "\n";
  // With append access every write lands at the end of the file, and writers that
  // take turns (WritersTurn) put their lines there one whole line after the other.
  // Read access is what the lock asks for.
  WindowsHandle file(CreateFileW(
      WideFromUtf8(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    error =
        Format("cannot open \"%s\": %s", path.c_str(), WindowsErrorText(GetLastError()).c_str());
    return 0;
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    error = Format("cannot open \"%s\": not a file on a disk", path.c_str());
    return 0;
  }
  DWORD written = 0;
  WritersTurn turn(file.Get());
  const BOOL wrote =
      WriteFile(file.Get(), whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr);
  const DWORD writeError = GetLastError();
  if (!wrote) {
    error = Format("cannot write \"%s\": %s", path.c_str(), WindowsErrorText(writeError).c_str());
    return 0;
  }
  if (written != whole.size()) {
    error = Format("wrote only part of a line to \"%s\"", path.c_str());
    return 0;
  }
  if (!FlushFileBuffers(file.Get())) {
    error = Format("cannot flush \"%s\" to disk: %s", path.c_str(),
                   WindowsErrorText(GetLastError()).c_str());
    return 0;
  }
  return 1;
}

int TryOpenForAppend(const std::string& path, std::string& error) {
  WindowsHandle file(CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    error =
        Format("cannot open \"%s\": %s", path.c_str(), WindowsErrorText(GetLastError()).c_str());
    return 0;
  }
  return 1;
}

}  // namespace tolvik
