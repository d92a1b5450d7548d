#include "image/ProgressSweep.h"

#include "platform/Clock.h"
#include "platform/StopRequest.h"
#include "state/DialogView.h"

namespace tolvik {
namespace {

// The target gives no sign while it erases; the sweep only shows that time passes.
constexpr int kEraseSweepSteps = 25;
constexpr uint32_t kEraseSweepStepMs = 200;

}  // namespace

void AnimateProgress(DialogView& view) {
  int lower = 0;
  int upper = 0;
  view.GetProgressRange(lower, upper);
  view.SetProgressStep((upper - lower) / kEraseSweepSteps);
  view.SetProgressPos(1);
  for (int i = 0; i < kEraseSweepSteps; ++i) {
    // A stop asked for during the erase goes straight to awaiting its answer, so
    // the stop takes no longer than that wait's own limit.
    if (StopRequested()) return;
    ActiveClock().SleepMs(kEraseSweepStepMs);
    view.StepProgress();
    // Nothing else runs during the erase: paint each step so the bar visibly moves.
    view.Repaint();
  }
}

}  // namespace tolvik
