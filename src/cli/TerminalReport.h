#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "cli/FlashReport.h"
#include "cli/Terminal.h"

namespace tolvik {

// A flash as a person at the bench or a CI log sees it. Log lines go to `out` as
// they are appended, message boxes to `err` as "tolvik: TEXT". Progress goes to
// `err`: on a terminal one bar per phase, redrawn in place; elsewhere a whole line
// whenever the phase has come another 10 % or more. The result is one line on
// `err`: "flashed 7104 bytes in 2.1 s (3.4 kB/s)", "failed during programming
// (exit 1)" or, stopped by a signal, "interrupted during programming (exit 130)"; the modelled time, when asked for, ends `out`. Quiet shows only the
// message boxes, errors and the result.
class TerminalReport final : public FlashReport {
 public:
  TerminalReport(std::ostream& out, std::ostream& err, TerminalTraits terminal, bool quiet)
      : out_(out), err_(err), terminal_(terminal), quiet_(quiet) {}

  void LogLine(const std::string& cp1252) override;
  void MessageBox(const std::string& cp1252) override;
  void Progress(FlashPhase phase, int percent) override;
  void CommandError(const std::string& utf8) override;
  void Result(const FlashOutcome& outcome) override;

 private:
  // Text for `err` that must not land in the middle of a bar.
  void PrintOnErr(const std::string& line);
  void ShowBar();
  void HideBar();
  void EndBar();

  std::ostream& out_;
  std::ostream& err_;
  TerminalTraits terminal_;
  bool quiet_;
  // The phase whose progress is shown, and what was last shown of it.
  std::optional<FlashPhase> barPhase_;
  int barPercent_ = 0;
  bool barDrawn_ = false;
};

// The result lines, without colour.
std::string SummaryLine(const FlashOutcome& outcome);
std::string FailureLine(const FlashOutcome& outcome);

}  // namespace tolvik
