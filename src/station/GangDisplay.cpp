#include "station/GangDisplay.h"

#include <algorithm>
#include <set>

#include "platform/Format.h"
#include "report/Terminal.h"
#include "report/TerminalReport.h"

namespace tolvik {

namespace {

constexpr int kSignalExitBase = 128;
constexpr int kPercentPerLine = 10;
constexpr double kBytesPerKilobyte = 1000.0;
// The serial number's column, with the blank after it.
constexpr int kSerialColumns = 11;

constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kColourOff = "\x1b[0m";
constexpr const char* kClearLine = "\r\x1b[K";
constexpr const char* kClearBelow = "\x1b[J";

// The phases whose bar moves; the others go from 0 to 100 at once.
const std::set<std::string>& BarPhases() {
  static const std::set<std::string> phases = {"mass erase", "page erase", "programming", "verify"};
  return phases;
}

// How the board went, its value aside.
std::string Unstamped(const GangBoard& board) {
  if (board.status != 0) {
    // A worker stopped by Ctrl-C, SIGTERM or SIGHUP ends with 128 + the signal; one
    // that ended without a word was neither stopped by anyone nor failed by its board.
    const char* ending = board.workerEnded                ? "worker ended"
                         : board.status > kSignalExitBase ? "interrupted"
                                                          : "failed";
    if (board.phase.empty()) return Format("%s (exit %d)", ending, board.status);
    return Format("%s during %s (exit %d)", ending, board.phase.c_str(), board.status);
  }
  if (board.bytes == 0) return Format("done in %.1f s; nothing programmed", board.seconds);
  const double rate = board.seconds > 0 ? board.bytes / board.seconds / kBytesPerKilobyte : 0.0;
  return Format("flashed %llu bytes in %.1f s (%.1f kB/s)",
                static_cast<unsigned long long>(board.bytes), board.seconds, rate);
}

}  // namespace

// A board's own value is named beside how it went: a failed board keeps it spent.
std::string BoardResultText(const GangBoard& board) {
  const std::string text = Unstamped(board);
  return board.stamp.empty() ? text : text + ", stamp " + board.stamp;
}

GangDisplay::GangDisplay(std::vector<std::string> serials, StationLook look, std::ostream& out,
                         std::ostream& err)
    : serials_(std::move(serials)), look_(look), out_(out), err_(err), rows_(serials_.size()) {}

void GangDisplay::LogLine(size_t dongle, const std::string& utf8) {
  if (look_.quiet) return;
  Above(out_, serials_[dongle] + ": " + utf8);
}

void GangDisplay::Complaint(size_t dongle, const std::string& utf8) {
  Above(err_, serials_[dongle] + ": tolvik: " + utf8);
}

void GangDisplay::Progress(size_t dongle, const std::string& phase, int percent) {
  Row& row = rows_[dongle];
  const bool newPhase = row.phase != phase;
  const int before = newPhase ? 0 : row.percent;
  row.phase = phase;
  row.percent = percent;
  row.state.clear();
  if (look_.quiet) return;
  if (look_.rowsInPlace) {
    DrawRows();
  } else if (BarPhases().count(phase) && percent / kPercentPerLine > before / kPercentPerLine) {
    Above(err_, Format("%s: %s %d%%", serials_[dongle].c_str(), phase.c_str(), percent));
  }
}

void GangDisplay::Board(size_t dongle, uint32_t number) {
  rows_[dongle] = Row{};
  if (!look_.quiet) Above(err_, Format("%s: board %u", serials_[dongle].c_str(), number));
}

void GangDisplay::Waiting(size_t dongle, const std::string& what) {
  rows_[dongle].state = "waiting for " + what;
  if (look_.rowsInPlace) {
    DrawRows();
  } else {
    Above(err_, serials_[dongle] + ": " + rows_[dongle].state);
  }
}

void GangDisplay::Result(size_t dongle, const GangBoard& board) {
  const std::string text = BoardResultText(board);
  rows_[dongle].state = text;
  std::string line = serials_[dongle] + ": " + text;
  if (look_.colour) line = (board.status == 0 ? kGreen : kRed) + line + kColourOff;
  Above(err_, line);
}

void GangDisplay::Note(const std::string& line) { Above(err_, line); }

void GangDisplay::Finish() {
  finished_ = true;
  rowsDrawn_ = false;  // left on screen; the cursor is already below them
}

void GangDisplay::Above(std::ostream& stream, const std::string& line) {
  EraseRows();
  if (&stream == &err_) out_.flush();
  stream << line << '\n';
  stream.flush();
  DrawRows();
}

void GangDisplay::EraseRows() {
  if (!rowsDrawn_) return;
  FollowTerminal();
  // From the start of the line: the terminal may have echoed ^C after the rows.
  err_ << '\r' << Format("\x1b[%zuA", DrawnLines()) << kClearBelow;
  err_.flush();
  rowsDrawn_ = false;
}

void GangDisplay::DrawRows() {
  if (!look_.rowsInPlace || look_.quiet || finished_) return;
  if (rowsDrawn_) {
    EraseRows();
  } else {
    FollowTerminal();
  }
  out_.flush();
  drawnLengths_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const std::string row = RowText(i);
    drawnLengths_.push_back(row.size());
    err_ << kClearLine << row << '\n';
  }
  err_.flush();
  rowsDrawn_ = true;
}

void GangDisplay::FollowTerminal() {
  TerminalTraits terminal;
  terminal.stderrIsTerminal = look_.rowsInPlace;
  terminal.columns = look_.columns;
  if (FollowResize(terminal, resizesSeen_)) look_.columns = terminal.columns;
}

size_t GangDisplay::DrawnLines() const {
  // A terminal that has become narrower may have wrapped a row onto more lines.
  const size_t columns = static_cast<size_t>(std::max(look_.columns, 1));
  size_t lines = 0;
  for (size_t length : drawnLengths_) lines += length == 0 ? 1 : (length - 1) / columns + 1;
  return lines;
}

std::string GangDisplay::RowText(size_t dongle) const {
  // The last column stays free: some terminals wrap there.
  const int room = std::max(look_.columns - 1, 0);
  const Row& row = rows_[dongle];
  const std::string serial = Format("%-10s ", serials_[dongle].c_str());
  std::string text;
  if (!row.state.empty()) {
    text = serial + row.state;
  } else if (row.phase.empty()) {
    text = serial + "starting";
  } else {
    text = serial + ProgressBarText(row.phase, row.percent, "", look_.columns - kSerialColumns);
  }
  return text.substr(0, static_cast<size_t>(room));
}

}  // namespace tolvik
