#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "stamp/StampSource.h"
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
  // The board log the workers append to (empty: none), and what its lines say of
  // every board; the station writes the line of a board whose worker ended without
  // a result.
  std::string logFile;
  std::string variant;
  std::vector<std::string> files;
  bool simulated = false;
  // Where the boards' own values come from (--stamp): the station alone takes them,
  // one per board a worker asks for, and hands each to its worker. None: no stamp.
  std::shared_ptr<StampSource> stampSource;
  std::optional<StampPlace> stampPlace;
};

// Flashes through every dongle at once, each by its own worker process, and shows
// them together: with `json` each worker's events on `out` with "dongle" added,
// then one `summary` event; else the text of GangDisplay, then the table on `out`
// and the summary lines on `err`. Ctrl-C and SIGTERM are passed on to every worker,
// which stops at its next safe point and reports; every worker is collected before
// this returns. Returns 0 when every board passed, else the worst status of a
// board. A worker that ended without reporting its board fails that board: with 1,
// or with the status it exited with when it was not killed by a signal, or as a
// stop when the station had passed on that signal.
int RunStation(const std::vector<GangWorker>& workers, const StationSettings& settings,
               std::ostream& out, std::ostream& err);

}  // namespace tolvik
