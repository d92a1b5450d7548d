// The station's Ctrl-C, Ctrl-Break and console close on Windows, counted and handed
// to its wait through the station's wake event.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/SignalRelay.h"
#include "platform/StationWake.h"

namespace tolvik {

namespace {

std::atomic<int> pendingStops{0};

// Windows calls this on a thread of its own.
BOOL WINAPI RelayConsoleEvent(DWORD event) {
  ++pendingStops;
  SetEvent(StationWakeEvent());
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The process ends as soon as this returns: holding on lets the station pass
    // the stop on, collect its workers and end by itself, within the few seconds
    // Windows gives a closing console.
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

SignalRelay::SignalRelay() {
  pendingStops.store(0);
  SetConsoleCtrlHandler(RelayConsoleEvent, TRUE);
}

SignalRelay::~SignalRelay() { SetConsoleCtrlHandler(RelayConsoleEvent, FALSE); }

int SignalRelay::Fd() const { return -1; }

int SignalRelay::Take() {
  int pending = pendingStops.load();
  while (pending > 0) {
    if (pendingStops.compare_exchange_weak(pending, pending - 1)) return SIGINT;
  }
  return 0;
}

}  // namespace tolvik
