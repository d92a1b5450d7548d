#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

namespace tolvik {

// How one board of a station ended, as its worker reported it.
struct GangBoard {
  std::string serial;
  uint32_t board = 0;  // the board's number with --repeat, else 0
  std::string identity;
  int status = 0;
  std::string phase;  // the phase it ended in; empty when it never reached the dongle
  uint64_t bytes = 0;
  double seconds = 0;
  // The board's own value (--stamp), as written; empty without a stamp.
  std::string stamp;
  // The worker ended without reporting the board; the station ended it.
  bool workerEnded = false;
};

// The status a station ends with: 0 when every board passed, else the highest
// status of a board (a stop by signal above 3, 3 no answer above 2, 2 the command
// line or file above 1, 1 a failed download).
// The statuses are ordered so, so the worst is the highest.
inline int WorstStatus(int a, int b) { return std::max(a, b); }

}  // namespace tolvik
