#include "station/SignalRelay.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tolvik {

namespace {

// A file-scope pipe, because the handler can reach no object; the write end is -1 whenever no
// relay is live.
int relayPipe[2] = {-1, -1};
constexpr int kRelayed[] = {SIGINT, SIGTERM};
struct sigaction previous[2];

void OnSignal(int signal) {
  // errno is saved and restored because the handler can interrupt code that is about to read it.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (relayPipe[1] >= 0) (void)!::write(relayPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalRelay::SignalRelay() {
  // Non-blocking, so the handler never blocks on a full pipe. Close-on-exec keeps the pipe out of
  // the workers the station starts.
  if (::pipe2(relayPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    relayPipe[0] = relayPipe[1] = -1;
    // With no pipe, no handler is installed, and both signals keep their earlier effect.
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets reads and writes that a signal interrupts resume instead of failing.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) ::sigaction(kRelayed[i], &action, &previous[i]);
}

SignalRelay::~SignalRelay() {
  if (relayPipe[0] < 0) return;
  // The old handlers are put back before the pipe closes, so OnSignal is not called for later
  // signals while the descriptors go away.
  for (int i = 0; i < 2; ++i) ::sigaction(kRelayed[i], &previous[i], nullptr);
  ::close(relayPipe[0]);
  ::close(relayPipe[1]);
  relayPipe[0] = relayPipe[1] = -1;
}

int SignalRelay::Fd() const { return relayPipe[0]; }

int SignalRelay::Take() {
  unsigned char byte = 0;
  // The read end is non-blocking, so with nothing waiting the read fails at once and 0 is
  // returned.
  if (relayPipe[0] < 0 || ::read(relayPipe[0], &byte, 1) != 1) return 0;
  return byte;
}

}  // namespace tolvik
