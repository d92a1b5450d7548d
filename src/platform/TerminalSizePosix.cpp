// The terminal's width and its resizes on Linux: TIOCGWINSZ and SIGWINCH.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

#include "platform/TerminalSize.h"

namespace tolvik {

namespace {

std::atomic<unsigned> resizes{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void OnResize(int) { resizes.fetch_add(1); }

void WatchResizes() {
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  // A resize must not cut a read or write to the dongle short.
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

int StderrTerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 0;
}

int StderrTerminalLines() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return 0;
}

unsigned TerminalResizes() {
  static const bool watching = (WatchResizes(), true);
  (void)watching;
  return resizes.load();
}

}  // namespace tolvik
