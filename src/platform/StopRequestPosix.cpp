// The stop signals on Linux: SIGINT, SIGTERM and SIGHUP ask for the stop while a
// StopSignalScope lives.
#include <signal.h>

#include "platform/StopDelivery.h"
#include "platform/StopRequest.h"

namespace tolvik {

namespace {

void OnStopSignal(int signal) {
  // Only a person at the keyboard means "now": a closing terminal sends SIGHUP
  // more than once (the shell passes one on, the hangup sends its own), and a
  // SIGTERM may come from several senders. Taken as "end at once", they would cut
  // the board's record and flash file that the first stop is about to write.
  if (!AskForStopOnce(signal) && signal == SIGINT) {
    // A second Ctrl-C: end as the signal's default would have ended the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
}

struct sigaction previous[kStopSignalCount];

}  // namespace

StopSignalScope::StopSignalScope() {
  ClearStopRequest();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // Reads and writes to the dongle carry on; the stop is looked at between requests.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &action, &previous[i]);
}

StopSignalScope::~StopSignalScope() {
  for (size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
  ClearStopRequest();
}

}  // namespace tolvik
