#pragma once
// How a stop from outside reaches the stop request (platform/StopRequest.h): the
// system's halves of StopSignalScope and a worker's watch on its station use these.

#include <csignal>
#include <cstddef>

namespace tolvik {

// The signals that ask for a stop. SIGHUP comes when the terminal closes or an ssh
// session drops: no one is there to see the flash end, but the board must still be
// left between two requests, recorded and the dongle closed. Windows has no SIGHUP;
// its console events arrive as SIGINT.
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM,
#ifdef SIGHUP
                                       SIGHUP
#endif
};
inline constexpr size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

// Asks for the stop for `signal` unless one is asked for already: true when this
// call asked, false for a second stop. Async-signal-safe.
bool AskForStopOnce(int signal) noexcept;

#ifdef _WIN32
// A stop for `signal` that came from outside the process (the console, a station)
// acts as the signal does on Linux: while a StopSignalScope lives the first asks
// for the stop and returns; a second one, or one with no scope living, ends the
// process at once with the signal's exit status.
void DeliverStop(int signal);
// Whether a StopSignalScope lives.
bool StopScopeLives();
#endif

}  // namespace tolvik
