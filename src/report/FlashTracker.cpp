#include "report/FlashTracker.h"

#include <algorithm>

#include "link/RequestCounter.h"
#include "platform/Clock.h"
#include "platform/StopRequest.h"

namespace tolvik {

namespace {
constexpr int kFullPercent = 100;
constexpr double kSecondsPerMs = 0.001;
}  // namespace

void FlashTracker::Begin(FlashPhase phase) {
  NoticeStop();
  // Once stopping, no phase begins: the figures end with the one stopped in.
  if (stopping_) return;
  if (phase_) CompletePhase();
  SwitchTo(phase);
}

void FlashTracker::CompletePhase() {
  if (phase_ && percent_ < kFullPercent) ReportPercent(kFullPercent);
}

void FlashTracker::Stop() {
  // The work ended without the stop refusing a request: what it said meanwhile
  // belongs to a command that finished.
  if (!StopRefusedRequest()) {
    for (const auto& [box, text] : held_) {
      if (box) {
        report_.MessageBox(text);
      } else {
        report_.LogLine(text);
      }
    }
  }
  held_.clear();
  TakeFigures();
  phase_.reset();
}

void FlashTracker::Restart() {
  stopping_ = false;
  held_.clear();
  stoppedIn_.reset();
  phase_.reset();
  percent_ = 0;
  barAtStart_ = false;
  figures_.clear();
}

void FlashTracker::NoticeStop() {
  if (stopping_ || !StopRequested()) return;
  stopping_ = true;
  stoppedIn_ = phase_;
  report_.Stopping(StopSignal());
}

void FlashTracker::OnLogLine(const std::string& cp1252) {
  if (Held(false, cp1252)) return;
  // A sequence that opens its next phase has finished the one before.
  if (const std::optional<FlashPhase> opened = PhaseOpenedBy(cp1252)) Begin(*opened);
  report_.LogLine(cp1252);
}

void FlashTracker::OnMessageBox(const std::string& cp1252) {
  if (!Held(true, cp1252)) report_.MessageBox(cp1252);
}

bool FlashTracker::Held(bool box, const std::string& cp1252) {
  NoticeStop();
  if (!stopping_) return false;
  // Once the stop has refused a request, everything held is that request's failure.
  if (StopRefusedRequest()) {
    held_.clear();
  } else {
    held_.emplace_back(box, cp1252);
  }
  return true;
}

void FlashTracker::OnProgress(int lower, int upper, int position) {
  NoticeStop();
  if (stopping_) return;
  if (!phase_ || !PhaseShowsProgress(*phase_) || upper <= lower) return;
  // The sequences put a phase's bar at its lower end before it moves; until then
  // the position shown is what the phase before left, kept through a new range.
  if (!barAtStart_) {
    barAtStart_ = position <= lower;
    return;
  }
  const long long done = static_cast<long long>(std::clamp(position, lower, upper)) - lower;
  const int percent =
      static_cast<int>(done * kFullPercent / (static_cast<long long>(upper) - lower));
  // The sequences set the bar back to 0 when a phase ends or fails, and the
  // erase sweep starts over at its end: what a phase has reached stays reached.
  if (percent > percent_) ReportPercent(percent);
}

void FlashTracker::SwitchTo(FlashPhase phase) {
  TakeFigures();
  phase_ = phase;
  percent_ = 0;
  // The erase sweep starts the bar itself.
  barAtStart_ = phase == FlashPhase::kMassErase;
  phaseStartMs_ = ActiveClock().TickMs();
  phaseStartRequests_ = counter_ ? counter_->Requests() : 0;
  phaseStartBytes_ = counter_ ? counter_->Bytes() : 0;
  report_.Progress(phase, 0);
}

void FlashTracker::TakeFigures() {
  if (!phase_) return;
  PhaseFigures figures;
  figures.phase = *phase_;
  figures.seconds = static_cast<uint32_t>(ActiveClock().TickMs() - phaseStartMs_) * kSecondsPerMs;
  if (counter_) {
    figures.requests = counter_->Requests() - phaseStartRequests_;
    figures.bytes = counter_->Bytes() - phaseStartBytes_;
  }
  figures_.push_back(figures);
}

void FlashTracker::ReportPercent(int percent) {
  percent_ = percent;
  report_.Progress(*phase_, percent);
}

}  // namespace tolvik
