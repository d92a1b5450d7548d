// SIGTERM noted on a pipe, for a desktop program's event loop on Linux.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/TerminateRequest.h"

namespace tolvik {

namespace {

// The handler may only write to a pipe; the event loop reads the other end.
int wakeFds[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
}

}  // namespace

TerminateRequest::TerminateRequest() {
  if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakeFds[0] = wakeFds[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  // The first one closes; the handler then gives way, so a second one ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
}

TerminateRequest::~TerminateRequest() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTERM, &fallback, nullptr);
  for (int& fd : wakeFds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int TerminateRequest::WakeFd() const { return wakeFds[0]; }

void TerminateRequest::Drain() {
  char byte = 0;
  while (wakeFds[0] >= 0 && read(wakeFds[0], &byte, 1) == 1) {
  }
}

}  // namespace tolvik
