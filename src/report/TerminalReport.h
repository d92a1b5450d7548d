#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/FlashReport.h"
#include "report/Terminal.h"

namespace tolvik {

// A flash as a person at the bench or a CI log sees it. Log lines go to `out` as
// they are appended, message boxes to `err` as "tolvik: TEXT" (every line of a
// box of several lines so prefixed). Progress goes to `err`: on a terminal that
// standard output also goes to, one bar per phase, redrawn in place and fitted to
// the terminal's width, with elapsed time, rate and time left for programming and
// verify; elsewhere a whole line whenever the phase has come another 10 % or more.
// The result is one line on `err`: "flashed 7104 bytes in 2.1 s (3.4 kB/s)",
// "failed during programming (exit 1)" or, stopped by a signal, "interrupted
// during programming (exit 130)", marked "(simulated)" on the simulator; the
// modelled time, when asked for, ends `out`. Quiet shows only the message boxes,
// errors and the result, and on a failure the log lines of the phase that failed
// (on `err`).
class TerminalReport final : public FlashReport {
 public:
  TerminalReport(std::ostream& out, std::ostream& err, TerminalTraits terminal, bool quiet)
      : out_(out), err_(err), terminal_(terminal), quiet_(quiet) {}

  void LogLine(const std::string& cp1252) override;
  void MessageBox(const std::string& cp1252) override;
  void Progress(FlashPhase phase, int percent) override;
  void CommandError(const std::string& utf8) override;
  void Note(const std::string& utf8) override { CommandError(utf8); }
  void Stopping(int signal) override;
  void Result(const FlashOutcome& outcome) override;

 private:
  // Text for `err` that must not land in the middle of a bar.
  void PrintOnErr(const std::string& line);
  void ShowBar();
  void HideBar();
  void EndBar();
  std::string TimingText() const;

  std::ostream& out_;
  std::ostream& err_;
  TerminalTraits terminal_;
  bool quiet_;
  // The phase whose progress is shown, and what was last shown of it.
  std::optional<FlashPhase> barPhase_;
  int barPercent_ = 0;
  bool barDrawn_ = false;
  uint32_t barStartMs_ = 0;
  std::string shownBar_;
  unsigned resizesSeen_ = 0;
  // The phase under way and, when quiet, the log lines it has written so far.
  std::optional<FlashPhase> linesPhase_;
  std::vector<std::string> phaseLines_;
};

// One bar line for a terminal `columns` wide: the phase, the bar, the percentage
// and `info` (elapsed time, rate, time left), in the widest of its tiers that fits
// with the last column free (some terminals wrap there), the bar down to 5 cells,
// then without `info`, then the phase and percentage alone.
std::string ProgressBarText(const std::string& phase, int percent, const std::string& info,
                            int columns);

// The result lines, without colour.
std::string SummaryLine(const FlashOutcome& outcome);
std::string FailureLine(const FlashOutcome& outcome);

}  // namespace tolvik
