#pragma once

namespace tolvik {

// The environment entry a station gives each worker: on Linux the station's process
// ID, on Windows the handle of the worker's stop requests (inherited by the worker).
#ifdef _WIN32
inline constexpr const char* kStationVariable = "TOLVIK_STATION_STOP";
#else
inline constexpr const char* kStationVariable = "TOLVIK_STATION_PID";
#endif

// In a worker a station started (platform/WorkerProcess.h), called before its
// work: on Linux, should the station go away (killed, crashed), the worker gets
// SIGTERM and stops at its next safe point instead of flashing on with no one to
// report to; on Windows, the station's requests to stop reach the worker as
// Ctrl-C would reach a program on the console. Does nothing in a process a station
// did not start.
void FollowStationParent();

}  // namespace tolvik
