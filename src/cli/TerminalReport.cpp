#include "cli/TerminalReport.h"

#include "platform/Cp1252.h"
#include "platform/Format.h"

namespace tolvik {

namespace {

constexpr int kBarCells = 30;
constexpr int kPercentPerLine = 10;
constexpr double kBytesPerKilobyte = 1000.0;
// "checksum word" is the longest phase name; the bars line up after it.
constexpr int kPhaseNameColumns = 13;

constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kColourOff = "\x1b[0m";

std::string BarText(FlashPhase phase, int percent) {
  const int filled = percent * kBarCells / 100;
  return Format("%-*s [%s%s] %3d%%", kPhaseNameColumns, PhaseName(phase),
                std::string(filled, '#').c_str(), std::string(kBarCells - filled, '.').c_str(),
                percent);
}

}  // namespace

std::string SummaryLine(const FlashOutcome& outcome) {
  // A mass erase alone, or a verify alone, programs nothing: no rate to speak of.
  if (outcome.bytesWritten == 0)
    return Format("done in %.1f s; nothing programmed", outcome.seconds);
  const double rate =
      outcome.seconds > 0 ? outcome.bytesWritten / outcome.seconds / kBytesPerKilobyte : 0.0;
  return Format("flashed %llu bytes in %.1f s (%.1f kB/s)",
                static_cast<unsigned long long>(outcome.bytesWritten), outcome.seconds, rate);
}

std::string FailureLine(const FlashOutcome& outcome) {
  const char* ending = outcome.stopSignal != 0 ? "interrupted" : "failed";
  if (!outcome.phase) return Format("%s (exit %d)", ending, outcome.status);
  return Format("%s during %s (exit %d)", ending, PhaseName(*outcome.phase), outcome.status);
}

void TerminalReport::LogLine(const std::string& cp1252) {
  if (quiet_) return;
  HideBar();
  out_ << Cp1252ToUtf8(cp1252) << '\n';
  out_.flush();
  ShowBar();
}

void TerminalReport::MessageBox(const std::string& cp1252) {
  PrintOnErr("tolvik: " + Cp1252ToUtf8(cp1252));
}

void TerminalReport::CommandError(const std::string& utf8) { PrintOnErr("tolvik: " + utf8); }

void TerminalReport::Progress(FlashPhase phase, int percent) {
  if (quiet_) return;
  if (barPhase_ != phase) {
    EndBar();
    if (!PhaseShowsProgress(phase)) return;
    barPhase_ = phase;
    barPercent_ = 0;
  }
  if (terminal_.stderrIsTerminal) {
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
  if (terminal_.colour) {
    err_ << (ok ? kGreen : kRed) << line << kColourOff << std::endl;
  } else {
    err_ << line << std::endl;
  }
}

void TerminalReport::PrintOnErr(const std::string& line) {
  HideBar();
  out_.flush();
  err_ << line << std::endl;
  ShowBar();
}

void TerminalReport::ShowBar() {
  if (!barPhase_ || !terminal_.stderrIsTerminal) return;
  err_ << '\r' << BarText(*barPhase_, barPercent_);
  err_.flush();
  barDrawn_ = true;
}

void TerminalReport::HideBar() {
  if (!barDrawn_) return;
  err_ << '\r' << std::string(BarText(*barPhase_, barPercent_).size(), ' ') << '\r';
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
