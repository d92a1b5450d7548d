#include "report/TerminalReport.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/VisibleText.h"
#include "report/ConsoleView.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

constexpr int kBarCells = 30;
constexpr int kFewestBarCells = 5;
constexpr int kPercentPerLine = 10;
constexpr double kBytesPerKilobyte = 1000.0;
// "checksum word" is the longest phase name; the bars line up after it.
constexpr int kPhaseNameColumns = 13;

constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kColourOff = "\x1b[0m";

}  // namespace

std::string ProgressBarText(const std::string& phase, int percent, const std::string& info,
                            int columns) {
  const int room = columns - 1;
  const int percentColumns = 4;
  const int frame = kPhaseNameColumns + 2 + 2 + percentColumns;  // "NAME [" ... "] NNN%"
  for (const std::string* tail : {&info, static_cast<const std::string*>(nullptr)}) {
    const int tailColumns = tail ? static_cast<int>(tail->size()) : 0;
    const int cells = std::min(kBarCells, room - frame - tailColumns);
    if (cells < kFewestBarCells) continue;
    const int filled = percent * cells / 100;
    return Format("%-*s [%s%s] %3d%%%s", kPhaseNameColumns, phase.c_str(),
                  std::string(filled, '#').c_str(), std::string(cells - filled, '.').c_str(),
                  percent, tail ? tail->c_str() : "");
  }
  // No room for a bar: the phase and its percentage, as far as they go.
  return Format("%s %3d%%", phase.c_str(), percent).substr(0, std::max(room, 0));
}

namespace {

std::string SummaryText(const FlashOutcome& outcome) {
  if (outcome.command == BoardCommand::kVerify) {
    return Format("verified %u bytes in %.1f s: the board holds the file%s",
                  projectState.hexByteCount, outcome.seconds,
                  outcome.fileSha256s.size() > 1 ? "s" : "");
  }
  if (outcome.command == BoardCommand::kErase) {
    return Format("erased the whole flash in %.1f s", outcome.seconds);
  }
  // A mass erase alone, or a verify alone, programs nothing: no rate to speak of.
  if (outcome.bytesWritten == 0)
    return Format("done in %.1f s; nothing programmed", outcome.seconds);
  const double rate =
      outcome.seconds > 0 ? outcome.bytesWritten / outcome.seconds / kBytesPerKilobyte : 0.0;
  // Exit 0 then says the bytes went out, not that the flash holds them.
  return Format("flashed %llu bytes in %.1f s (%.1f kB/s)%s",
                static_cast<unsigned long long>(outcome.bytesWritten), outcome.seconds, rate,
                outcome.verified ? "" : " (not verified)");
}

// What a command that went well did to the board, for a failure that came after.
const char* DoneText(BoardCommand command) {
  switch (command) {
    case BoardCommand::kVerify:
      return "verified";
    case BoardCommand::kErase:
      return "erased";
    case BoardCommand::kFlash:
      break;
  }
  return "flashed";
}

std::string FailureText(const FlashOutcome& outcome) {
  if (outcome.recordLost) {
    return Format("%s, but the board's record could not be written to --log (exit %d)",
                  DoneText(outcome.command), outcome.status);
  }
  if (outcome.outputFailed) {
    return Format("downloaded, but an output file could not be written (exit %d)", outcome.status);
  }
  if (outcome.difference) {
    const FlashDifference& d = *outcome.difference;
    const std::string where = d.page
                                  ? Format("page %u (0x%05X-0x%05X)", *d.page, d.first, d.end - 1)
                                  : Format("the packet of 0x%04X-0x%04X", d.first, d.end - 1);
    return Format("the board differs from the file, first in %s (exit %d)", where.c_str(),
                  outcome.status);
  }
  const char* ending = outcome.stopSignal != 0 ? "interrupted" : "failed";
  if (!outcome.phase) return Format("%s (exit %d)", ending, outcome.status);
  return Format("%s during %s (exit %d)", ending, PhaseName(*outcome.phase), outcome.status);
}

// A run on the simulator says so, so that a --simulate left in a script is seen.
// A board's own value is named beside how it went: a failed board keeps it spent.
std::string Marked(const FlashOutcome& outcome, std::string line) {
  if (outcome.stamp) line += ", stamp " + *outcome.stamp;
  return outcome.simulated ? line + " (simulated)" : line;
}

}  // namespace

std::string SummaryLine(const FlashOutcome& outcome) {
  return Marked(outcome, SummaryText(outcome));
}

std::string FailureLine(const FlashOutcome& outcome) {
  return Marked(outcome, FailureText(outcome));
}

void TerminalReport::LogLine(const std::string& cp1252) {
  // A log line is one line on the terminal, whatever the target or a file name put
  // into it.
  const std::string line = VisibleText(Cp1252ToUtf8(cp1252));
  if (quiet_) {
    phaseLines_.push_back(line);
    return;
  }
  HideBar();
  out_ << line << '\n';
  out_.flush();
  ShowBar();
}

void TerminalReport::MessageBox(const std::string& cp1252) {
  PrintOnErr(MessageBoxLines(Cp1252ToUtf8(cp1252)));
}

void TerminalReport::CommandError(const std::string& utf8) { PrintOnErr(MessageBoxLines(utf8)); }

void TerminalReport::Stopping(int signal) {
  PrintOnErr(MessageBoxLines(StoppingText(signal, linesPhase_)));
}

void TerminalReport::Progress(FlashPhase phase, int percent) {
  if (phase != linesPhase_) {
    // A quiet flash keeps the log lines of the phase under way for its failure.
    linesPhase_ = phase;
    phaseLines_.clear();
  }
  if (quiet_) return;
  if (barPhase_ != phase) {
    EndBar();
    if (!PhaseShowsProgress(phase)) return;
    barPhase_ = phase;
    barPercent_ = 0;
    barStartMs_ = ActiveClock().TickMs();
  }
  if (terminal_.RedrawsInPlace()) {
    barPercent_ = percent;
    ShowBar();
  } else if (percent / kPercentPerLine > barPercent_ / kPercentPerLine) {
    barPercent_ = percent;
    err_ << PhaseName(phase) << ' ' << percent << "%\n";
    err_.flush();
  }
}

void TerminalReport::Result(const FlashOutcome& outcome) {
  EndBar();
  // Asked for by --sim-time, so shown even when quiet: the last line of `out`.
  if (outcome.modeledSeconds) {
    out_ << Format("modeled time: %.2f s", *outcome.modeledSeconds) << std::endl;
  }
  // A failure before the dongle was reached has already said what was wrong with
  // the command line.
  if (outcome.status != 0 && !outcome.phase) return;
  const bool ok = outcome.status == 0;
  const std::string line = ok ? SummaryLine(outcome) : FailureLine(outcome);
  out_.flush();
  // Quiet keeps what the log said about the step that failed.
  if (!ok && quiet_ && outcome.stopSignal == 0 && !outcome.outputFailed) {
    for (const std::string& logLine : phaseLines_) err_ << logLine << '\n';
  }
  if (terminal_.colour) {
    err_ << (ok ? kGreen : kRed) << line << kColourOff << std::endl;
  } else {
    err_ << line << std::endl;
  }
}

void TerminalReport::PrintOnErr(const std::string& lines) {
  HideBar();
  out_.flush();
  err_ << lines << std::flush;
  ShowBar();
}

std::string TerminalReport::TimingText() const {
  // Programming and verify go over the file's bytes at a steady pace: worth a rate
  // and an estimate of the time left.
  if (*barPhase_ != FlashPhase::kProgramming && *barPhase_ != FlashPhase::kVerify) return {};
  const double seconds = static_cast<uint32_t>(ActiveClock().TickMs() - barStartMs_) * 0.001;
  if (barPercent_ <= 0 || seconds <= 0) return {};
  const double bytes = static_cast<double>(projectState.hexByteCount) * barPercent_ / 100.0;
  const double left = seconds * (100 - barPercent_) / barPercent_;
  return Format(" %.1fs %.1f kB/s %.1fs left", seconds, bytes / seconds / kBytesPerKilobyte, left);
}

void TerminalReport::ShowBar() {
  if (!barPhase_ || !terminal_.RedrawsInPlace()) return;
  if (FollowResize(terminal_, resizesSeen_) && barDrawn_) {
    // A narrower terminal may have wrapped the bar drawn for the wider one: its
    // line is cleared from the start, and one more above when it wrapped.
    HideBar();
  }
  const std::string bar =
      ProgressBarText(PhaseName(*barPhase_), barPercent_, TimingText(), terminal_.columns);
  // A shorter bar than the one before is padded over it: nothing of the longer one
  // stays at the end of the line.
  const size_t width = std::max(bar.size(), barDrawn_ ? shownBar_.size() : 0);
  shownBar_ = bar + std::string(width - bar.size(), ' ');
  err_ << '\r' << shownBar_;
  err_.flush();
  barDrawn_ = true;
}

void TerminalReport::HideBar() {
  if (!barDrawn_) return;
  const size_t columns = static_cast<size_t>(std::max(terminal_.columns, 1));
  if (shownBar_.size() >= columns && !terminal_.dumb) {
    // Drawn for a wider terminal and wrapped: back to the line it began on.
    err_ << '\r' << Format("\x1b[%zuA", (shownBar_.size() - 1) / columns) << "\x1b[J";
  } else {
    err_ << '\r' << std::string(std::min(shownBar_.size(), columns - 1), ' ') << '\r';
  }
  err_.flush();
  barDrawn_ = false;
}

void TerminalReport::EndBar() {
  // On a terminal the bar stays on screen as the phase left it.
  if (barDrawn_) {
    err_ << '\n';
    err_.flush();
  }
  barDrawn_ = false;
  barPhase_.reset();
}

}  // namespace tolvik
