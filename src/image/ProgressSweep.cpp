#include "image/ProgressSweep.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "state/DialogView.h"

namespace tolvik {
namespace {

// The target gives no sign while it erases; the sweep only shows that time passes.
constexpr int kEraseSweepSteps = 25;
constexpr uint32_t kEraseSweepStepMs = 200;
// Longest stretch between two turns of the window's message pump, as while the
// link waits for an answer: the window repaints, resizes and takes clicks
// throughout the five seconds.
constexpr uint32_t kPumpIntervalMs = 10;

}  // namespace

void AnimateProgress(DialogView& view) {
  int lower = 0;
  int upper = 0;
  view.GetProgressRange(lower, upper);
  view.SetProgressStep((upper - lower) / kEraseSweepSteps);
  view.SetProgressPos(1);
  Clock& clock = ActiveClock();
  const uint32_t startMs = clock.TickMs();
  for (int i = 0; i < kEraseSweepSteps; ++i) {
    // Each step is due at its own time from the start, so the time the window
    // takes to handle its events never stretches the sweep.
    const uint32_t dueMs = kEraseSweepStepMs * (i + 1);
    for (;;) {
      PumpWindowMessages();
      // A stop asked for during the erase goes straight to awaiting its answer, so
      // the stop takes no longer than that wait's own limit.
      if (StopRequested()) return;
      const uint32_t elapsedMs = clock.TickMs() - startMs;
      if (elapsedMs >= dueMs) break;
      clock.SleepMs(std::min(kPumpIntervalMs, dueMs - elapsedMs));
    }
    view.StepProgress();
    view.Repaint();
  }
}

}  // namespace tolvik
