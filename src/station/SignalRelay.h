#pragma once

namespace tolvik {

// While one lives, SIGINT and SIGTERM do not end the station: each is noted on a
// pipe that the station's wait watches, so it can pass the signal on to its
// workers and still collect and report them. The handlers that were there before
// are put back when it ends.
class SignalRelay {
 public:
  SignalRelay();
  ~SignalRelay();
  SignalRelay(const SignalRelay&) = delete;
  SignalRelay& operator=(const SignalRelay&) = delete;

  // The end to watch for reading; -1 when no pipe could be made.
  int Fd() const;
  // The next signal that arrived, or 0 when none is waiting.
  int Take();
};

}  // namespace tolvik
