#pragma once
#include <string>

namespace tolvik {

// The environment entry a station gives each worker, naming itself.
std::string StationParentEnvironment();

// In a worker of a station: should the station go away (killed, crashed), the
// worker gets SIGTERM and stops at its next safe point instead of flashing on with
// no one to report to. Does nothing in a process a station did not start.
void FollowStationParent();

}  // namespace tolvik
