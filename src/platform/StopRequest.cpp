#include "platform/StopRequest.h"

#include <atomic>

#include "platform/StopDelivery.h"

namespace tolvik {

namespace {

// The signal that asked for the stop, 0 while none is asked for. Lock-free, so a
// signal handler may touch it.
std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> refusedRequest{false};

constexpr int kSignalExitBase = 128;

}  // namespace

bool AskForStopOnce(int signal) noexcept {
  int none = 0;
  return requestedBy.compare_exchange_strong(none, signal);
}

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

}  // namespace tolvik
