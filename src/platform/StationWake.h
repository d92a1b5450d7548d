#pragma once
// Windows only: the event a station's wait (WorkerProcess::WaitForNews) sleeps on.
// A worker's pipe that brings bytes or ends sets it, and so does a stop the signal
// relay notes. It resets itself when the wait wakes.
#include <windows.h>

namespace tolvik {

HANDLE StationWakeEvent();

}  // namespace tolvik
