#include "qt/TerminateSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace tolvik {

namespace {

// The handler may only write to a pipe; the event loop reads the other end.
int wakeFds[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
}

}  // namespace

TerminateSignal::TerminateSignal(std::function<void()> onTerminate)
    : onTerminate_(std::move(onTerminate)) {
  if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    while (read(wakeFds[0], &byte, 1) == 1) {
    }
    onTerminate_();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  // The first one closes; the handler then gives way, so a second one ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
}

TerminateSignal::~TerminateSignal() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTERM, &fallback, nullptr);
  delete notifier_;
  for (int& fd : wakeFds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace tolvik
