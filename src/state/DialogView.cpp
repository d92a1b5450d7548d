/*
 * Keeps the progress bar's range, position and step in the base class, clamps every position into
 * the range and passes each change to ShowProgress.
 */
#include "state/DialogView.h"

namespace tolvik {

int DialogView::Clamp(int position) const {
  if (position < progressLower_) return progressLower_;
  if (position > progressUpper_) return progressUpper_;
  return position;
}

void DialogView::SetProgressRange(int lower, int upper) {
  progressLower_ = lower;
  progressUpper_ = upper;
  // Narrowing the range pulls the old position in, e.g. 80 becomes 50 for range 0..50.
  progressPos_ = Clamp(progressPos_);
  ShowProgress(progressLower_, progressUpper_, progressPos_);
}

void DialogView::GetProgressRange(int& lower, int& upper) const {
  lower = progressLower_;
  upper = progressUpper_;
}

void DialogView::SetProgressPos(int position) {
  progressPos_ = Clamp(position);
  ShowProgress(progressLower_, progressUpper_, progressPos_);
}

void DialogView::OffsetProgressPos(int delta) { SetProgressPos(progressPos_ + delta); }

void DialogView::SetProgressStep(int step) { progressStep_ = step; }

void DialogView::StepProgress() {
  int next = progressPos_ + progressStep_;
  // With range 0..100 and step 10, position 95 reaches 105 and wraps to 5.
  if (next > progressUpper_) next = progressLower_ + (next - progressUpper_);
  SetProgressPos(next);
}

}  // namespace tolvik
