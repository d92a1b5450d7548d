#pragma once
#include <cstdint>
#include <vector>

#include "report/FlashPhase.h"

namespace tolvik {

// One phase of a download as planned: the requests it writes to the dongle, their
// bytes, and the time the simulator's model expects it to take.
struct PlannedPhase {
  FlashPhase phase = FlashPhase::kLoad;
  uint32_t requests = 0;
  uint64_t bytes = 0;
  uint64_t ms = 0;
};

struct DownloadPlan {
  std::vector<PlannedPhase> phases;

  PlannedPhase Total() const;
};

// What the download of the file loaded into `projectState`, and accepted by the
// check every download makes, sends, with the options
// it holds, when every answer is positive: the same packets and frames the
// sequences build, phase by phase, then the run request when `run` is set.
// Connecting is not part of it: it depends on the dongle, not on the file.
DownloadPlan PlanDownload(bool run);

}  // namespace tolvik
