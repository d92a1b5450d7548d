#pragma once

namespace tolvik {

// SIGTERM (a logout, a shutdown, `kill`) as a request to close a desktop program.
// While one lives it owns the SIGTERM handler: the first SIGTERM is noted on a pipe
// the program's event loop watches (WakeFd), and the handler then gives way, so a
// second one ends the process at once. Windows has no such signal: it asks a
// program's windows to close through window messages, which Qt turns into closes
// by itself; there WakeFd is -1.
class TerminateRequest {
 public:
  TerminateRequest();
  ~TerminateRequest();
  TerminateRequest(const TerminateRequest&) = delete;
  TerminateRequest& operator=(const TerminateRequest&) = delete;

  // The end to watch for reading; -1 when there is none.
  int WakeFd() const;
  // Takes what woke the watcher, so the next request wakes it again.
  void Drain();
};

}  // namespace tolvik
