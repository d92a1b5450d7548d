// A worker's watch on its station, on Windows: a thread takes the station's stops
// from the semaphore the station handed down and delivers each as Ctrl-C. The
// station's job object, not this watch, ends the worker should the station go away.
#include <stdlib.h>
#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cwchar>

#include "platform/StationParent.h"
#include "platform/StopDelivery.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"

namespace tolvik {

namespace {

// Room for a handle's value in decimal and its terminating NUL.
constexpr DWORD kHandleTextChars = 32;

DWORD WINAPI WatchStation(void* stop) {
  while (WaitForSingleObject(static_cast<HANDLE>(stop), INFINITE) == WAIT_OBJECT_0) {
    DeliverStop(SIGINT);
  }
  return 0;
}

}  // namespace

void FollowStationParent() {
  const std::wstring name = WideFromUtf8(kStationVariable);
  wchar_t value[kHandleTextChars] = {};
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value, kHandleTextChars);
  if (length == 0 || length >= kHandleTextChars) return;
  // Taken away from the C runtime's copy of the environment and the system's alike.
  _wputenv_s(name.c_str(), L"");
  wchar_t* end = nullptr;
  const unsigned long long number = std::wcstoull(value, &end, 10);
  if (end == value || *end != L'\0') return;
  // Only waited on: a value that names no handle ends the watch at its first wait.
  const HANDLE stop = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(number));
  const WindowsHandle watcher(CreateThread(nullptr, 0, WatchStation, stop, 0, nullptr));
}

}  // namespace tolvik
