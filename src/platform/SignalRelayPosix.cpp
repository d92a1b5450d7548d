// The station's SIGINT and SIGTERM on Linux, noted on a pipe its poll() watches.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SignalRelay.h"

namespace tolvik {

namespace {

int relayPipe[2] = {-1, -1};
// SIGHUP: the station's terminal closed; its workers, in groups of their own, are
// told as for a Ctrl-C.
constexpr int kRelayed[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kRelayedCount = sizeof kRelayed / sizeof kRelayed[0];
struct sigaction relayedBefore[kRelayedCount];

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (relayPipe[1] >= 0) (void)!::write(relayPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalRelay::SignalRelay() {
  if (::pipe2(relayPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    relayPipe[0] = relayPipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kRelayedCount; ++i) ::sigaction(kRelayed[i], &action, &relayedBefore[i]);
}

SignalRelay::~SignalRelay() {
  if (relayPipe[0] < 0) return;
  for (size_t i = 0; i < kRelayedCount; ++i) ::sigaction(kRelayed[i], &relayedBefore[i], nullptr);
  ::close(relayPipe[0]);
  ::close(relayPipe[1]);
  relayPipe[0] = relayPipe[1] = -1;
}

int SignalRelay::Fd() const { return relayPipe[0]; }

int SignalRelay::Take() {
  unsigned char byte = 0;
  if (relayPipe[0] < 0 || ::read(relayPipe[0], &byte, 1) != 1) return 0;
  return byte;
}

}  // namespace tolvik
