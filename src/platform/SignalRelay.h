#pragma once

namespace tolvik {

// While one lives, SIGINT and SIGTERM (on Windows: Ctrl-C, Ctrl-Break and closing
// the console, taken as SIGINT) do not end the station: each is noted where the
// station's wait (WorkerProcess::WaitForNews) sees it, so it can pass the signal
// on to its workers and still collect and report them. The handlers that were
// there before are put back when it ends.
class SignalRelay {
 public:
  SignalRelay();
  ~SignalRelay();
  SignalRelay(const SignalRelay&) = delete;
  SignalRelay& operator=(const SignalRelay&) = delete;

  // On Linux the end of the pipe to watch for reading; -1 when no pipe could be
  // made, and always on Windows, where a stop wakes the wait by itself.
  int Fd() const;
  // The next signal that arrived, or 0 when none is waiting.
  int Take();
};

}  // namespace tolvik
