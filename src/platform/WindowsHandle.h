#pragma once
// Windows only: the owner of one kernel handle, closed on every path out.
#include <windows.h>

#include <utility>

namespace tolvik {

class WindowsHandle {
 public:
  WindowsHandle() = default;
  // Takes `handle`; INVALID_HANDLE_VALUE and null both mean none.
  explicit WindowsHandle(HANDLE handle)
      : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  WindowsHandle(WindowsHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  WindowsHandle& operator=(WindowsHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;
  ~WindowsHandle() { Close(); }

  HANDLE Get() const { return handle_; }
  bool IsOpen() const { return handle_ != nullptr; }
  // Returns false when closing failed (a late write error shows here).
  bool Close() {
    if (!handle_) return true;
    const bool closed = CloseHandle(std::exchange(handle_, nullptr)) != 0;
    return closed;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace tolvik
