#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/FlashReport.h"

namespace tolvik {

class RequestCounter;

// Follows a flash through what the main window is shown: the command begins
// connect, load and run; the sequences' own log lines open the other phases; the
// progress bar's range and position give the percentage of the phase under way.
// Reports log lines, message boxes and every change of phase or whole percentage,
// and keeps the figures of each phase.
class FlashTracker {
 public:
  explicit FlashTracker(FlashReport& report) : report_(report) {}

  // From here on each phase's requests are counted on `counter`.
  void CountRequestsOn(const RequestCounter& counter) { counter_ = &counter; }

  // The command begins a phase of its own; the phase before it has ended well.
  void Begin(FlashPhase phase);
  // The phase under way has ended well: its bar is full.
  void CompletePhase();
  // No more phases follow: the last one's figures are taken.
  void Stop();
  // The next board begins: nothing of the one before is kept.
  void Restart();

  void OnLogLine(const std::string& cp1252);
  void OnMessageBox(const std::string& cp1252);
  void OnProgress(int lower, int upper, int position);
  // Looks whether a stop has been asked for; the first time, notes the phase under
  // way and says so. Called from the waits for the dongle, and before each event.
  // From then on no phase begins and the bar stays as it was; what the core logs
  // or shows is held back: dropped once the stop has refused a request (that
  // request's failure and its hints: the stop is no fault), shown at Stop when the
  // work finished without needing another request.
  void NoticeStop();

  std::optional<FlashPhase> Phase() const { return phase_; }
  // The phase under way when the stop was asked for; none without a stop.
  std::optional<FlashPhase> StoppedIn() const { return stoppedIn_; }
  const std::vector<PhaseFigures>& Figures() const { return figures_; }

 private:
  void SwitchTo(FlashPhase phase);
  void TakeFigures();
  void ReportPercent(int percent);

  FlashReport& report_;
  const RequestCounter* counter_ = nullptr;
  std::optional<FlashPhase> phase_;
  int percent_ = 0;
  // The phase's bar has been put at its start: from here its moves are progress.
  bool barAtStart_ = false;
  std::vector<PhaseFigures> figures_;
  uint32_t phaseStartMs_ = 0;
  uint32_t phaseStartRequests_ = 0;
  uint64_t phaseStartBytes_ = 0;
  // Holds an event back while stopping; true when it was held or dropped.
  bool Held(bool box, const std::string& cp1252);

  bool stopping_ = false;
  std::vector<std::pair<bool, std::string>> held_;
  std::optional<FlashPhase> stoppedIn_;
};

}  // namespace tolvik
