// The stop on Windows: Ctrl-C, Ctrl-Break and closing the console ask for the stop
// while a StopSignalScope lives, as SIGINT does on Linux (exit status 130).
#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/StopDelivery.h"
#include "platform/StopRequest.h"

namespace tolvik {

namespace {

std::atomic<bool> scopeLives{false};

// Windows calls this on a thread of its own, for every process of the console.
BOOL WINAPI StopOnConsoleEvent(DWORD event) {
  // With no scope living, FALSE hands the event on to the system's own handler,
  // which ends the process.
  if (!scopeLives.load()) return FALSE;
  const bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  // A second Ctrl-C ends the process at once, with the status a stopped tolvik has.
  // A closing console is nobody asking twice: it never cuts the first stop short.
  if (!AskForStopOnce(SIGINT) && !closing) {
    ExitProcess(static_cast<UINT>(ExitStatusForSignal(SIGINT)));
  }
  if (closing) {
    // A closing console ends the process as soon as this returns. Holding on lets
    // the work stop at its safe point and the program end by itself; Windows gives
    // it a few seconds before it ends it anyway.
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

void DeliverStop(int signal) {
  if (scopeLives.load() && AskForStopOnce(signal)) return;
  ExitProcess(static_cast<UINT>(ExitStatusForSignal(signal)));
}

bool StopScopeLives() { return scopeLives.load(); }

StopSignalScope::StopSignalScope() {
  ClearStopRequest();
  scopeLives.store(true);
  SetConsoleCtrlHandler(StopOnConsoleEvent, TRUE);
}

StopSignalScope::~StopSignalScope() {
  SetConsoleCtrlHandler(StopOnConsoleEvent, FALSE);
  scopeLives.store(false);
  ClearStopRequest();
}

}  // namespace tolvik
