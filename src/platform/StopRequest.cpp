#include "platform/StopRequest.h"

#include <signal.h>

#include <atomic>

namespace tolvik {

namespace {

// The signal that asked for the stop, 0 while none is asked for. Lock-free, so the
// handler may touch it.
std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> refusedRequest{false};

constexpr int kSignalExitBase = 128;
// SIGHUP comes when the terminal closes or an ssh session drops: no one is there
// to see the flash end, but the board must still be left between two requests,
// recorded and the dongle closed.
constexpr int kStopSignals[] = {SIGINT, SIGTERM,
#ifdef SIGHUP
                                SIGHUP
#endif
};
constexpr size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

void OnStopSignal(int signal) {
  int none = 0;
  if (!requestedBy.compare_exchange_strong(none, signal)) {
    // The second one: end as the signal's default would have ended the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
}

struct sigaction previous[kStopSignalCount];

}  // namespace

void RequestStop(int signal) noexcept { requestedBy.store(signal); }

bool StopRequested() noexcept { return requestedBy.load() != 0; }

int StopSignal() noexcept { return requestedBy.load(); }

void ClearStopRequest() noexcept {
  requestedBy.store(0);
  refusedRequest.store(false);
}

void NoteStopRefusedRequest() noexcept { refusedRequest.store(true); }

bool StopRefusedRequest() noexcept { return refusedRequest.load(); }

int ExitStatusForSignal(int signal) noexcept { return kSignalExitBase + signal; }

bool IsStopStatus(int status) noexcept {
  for (int signal : kStopSignals) {
    if (status == ExitStatusForSignal(signal)) return true;
  }
  return false;
}

StopSignalScope::StopSignalScope() {
  ClearStopRequest();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // Reads and writes to the dongle carry on; the stop is looked at between requests.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &action, &previous[i]);
}

StopSignalScope::~StopSignalScope() {
  for (size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
  ClearStopRequest();
}

}  // namespace tolvik
