#pragma once

namespace tolvik {

// A request to stop the work under way at its next safe point. The link asks
// before it writes each request to the dongle and writes none once a stop is
// asked for, so a download ends between two requests, never inside one, and the
// front end closes the dongle as after any failure. Setting and reading the
// request are async-signal-safe: a signal handler may ask for the stop.
// `signal` (never 0) is the signal that asks, or the one whose stop a caller
// without a signal wants to be taken for.
void RequestStop(int signal) noexcept;
bool StopRequested() noexcept;
// The signal that asked for the stop; 0 while none is asked for.
int StopSignal() noexcept;
void ClearStopRequest() noexcept;
// The stop has taken hold: it refused a request. What the work reports from here
// on is the consequence of the stop, not a fault. Cleared with the request.
void NoteStopRefusedRequest() noexcept;
bool StopRefusedRequest() noexcept;

// While one lives, the first SIGINT, SIGTERM or SIGHUP asks for a stop. Only a
// SIGINT that comes once a stop is asked for ends the process at once, as the
// signal would have: a person pressing Ctrl-C again. SIGTERM and SIGHUP never do,
// however many arrive. On Windows, Ctrl-C, Ctrl-Break (and a station's stop for a
// worker) act as SIGINT, a second one ending the process with status 130; closing
// the console window, logging off and shutting down act as SIGHUP does. The
// handlers that were there before, and a clear request, are put back when it ends.
class StopSignalScope {
 public:
  StopSignalScope();
  ~StopSignalScope();
  StopSignalScope(const StopSignalScope&) = delete;
  StopSignalScope& operator=(const StopSignalScope&) = delete;
};

// The exit status of a process that stopped for `signal`, as a shell reports one
// the signal ended: 128 + its number (130 for SIGINT, 143 for SIGTERM, 129 for
// SIGHUP).
int ExitStatusForSignal(int signal) noexcept;
// Whether `status` is that of a stop by one of the signals that ask for one.
bool IsStopStatus(int status) noexcept;

}  // namespace tolvik
