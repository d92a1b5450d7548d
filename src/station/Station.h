#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "station/GangDisplay.h"

namespace tolvik {

// One dongle of a station and the command line of the worker that drives it: a
// whole single-dongle flash with --json, whose events the station reads.
struct GangWorker {
  std::string serial;
  std::vector<std::string> arguments;  // argv, the program's name first
};

struct StationSettings {
  std::string program;  // what each worker runs
  bool json = false;
  StationLook look;
};

// Flashes through every dongle at once, each by its own worker process, and shows
// them together: with `json` each worker's events on `out` with "dongle" added,
// then one `summary` event; else the text of GangDisplay, then the table on `out`
// and the summary lines on `err`. Ctrl-C and SIGTERM are passed on to every worker,
// which stops at its next safe point and reports; every worker is collected before
// this returns. Returns 0 when every board passed, else the worst status of a
// board; a worker that ended without reporting a board counts with the status it
// ended with (1 when that was 0).
int RunStation(const std::vector<GangWorker>& workers, const StationSettings& settings,
               std::ostream& out, std::ostream& err);

}  // namespace tolvik
