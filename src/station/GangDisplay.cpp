#include "station/GangDisplay.h"

#include <algorithm>
#include <set>

#include "platform/Format.h"
#include "platform/VisibleText.h"
#include "report/ConsoleView.h"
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

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The columns `text` takes on a terminal: one for each UTF-8 character.
size_t Columns(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// `text` cut to `columns`, between two characters: a serial or a worker's text in
// UTF-8 must not lose half a character, which the terminal would show as garbage.
std::string CutToColumns(const std::string& text, size_t columns) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (StartsCharacter(text[i]) && seen++ == columns) return text.substr(0, i);
  }
  return text;
}

// `lines`, each ending in a line feed, with `prefix` before each; the last line
// feed is left to the caller.
std::string PrefixedLines(const std::string& prefix, const std::string& lines) {
  std::string result;
  for (size_t start = 0; start < lines.size();) {
    const size_t end = lines.find('\n', start);
    if (!result.empty()) result += '\n';
    result += prefix + lines.substr(start, end - start);
    start = end == std::string::npos ? lines.size() : end + 1;
  }
  return result;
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
    return Format("%s during %s (exit %d)", ending, VisibleText(board.phase).c_str(), board.status);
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

// What a worker says is outside text to the station: shown with its control
// characters made visible, so that no worker can draw on the terminal.
void GangDisplay::LogLine(size_t dongle, const std::string& utf8) {
  if (look_.quiet) return;
  Above(out_, serials_[dongle] + ": " + VisibleText(utf8));
}

void GangDisplay::Complaint(size_t dongle, const std::string& utf8) {
  // A box of several lines from a worker: each line is that dongle's, so each
  // carries its serial and the prefix, as a single flash prefixes each.
  Above(err_, PrefixedLines(serials_[dongle] + ": ", MessageBoxLines(utf8)));
}

void GangDisplay::Progress(size_t dongle, const std::string& phase, int percent) {
  Row& row = rows_[dongle];
  // The phase as the worker named it: shown, so made visible.
  const std::string shown = VisibleText(phase);
  const bool newPhase = row.phase != shown;
  const int before = newPhase ? 0 : row.percent;
  row.phase = shown;
  row.percent = percent;
  row.state.clear();
  row.changed = ++changes_;
  if (look_.quiet) return;
  if (look_.rowsInPlace) {
    DrawRows();
  } else if (BarPhases().count(phase) && percent / kPercentPerLine > before / kPercentPerLine) {
    Above(err_, Format("%s: %s %d%%", serials_[dongle].c_str(), shown.c_str(), percent));
  }
}

void GangDisplay::Board(size_t dongle, uint32_t number) {
  rows_[dongle] = Row{};
  rows_[dongle].changed = ++changes_;
  if (!look_.quiet) Above(err_, Format("%s: board %u", serials_[dongle].c_str(), number));
}

void GangDisplay::Waiting(size_t dongle, const std::string& what) {
  rows_[dongle].state = "waiting for " + VisibleText(what);
  rows_[dongle].changed = ++changes_;
  if (look_.rowsInPlace) {
    DrawRows();
  } else {
    Above(err_, serials_[dongle] + ": " + rows_[dongle].state);
  }
}

void GangDisplay::Stamped(size_t dongle, const std::string& value) {
  rows_[dongle].stamp = VisibleText(value);
  rows_[dongle].changed = ++changes_;
  DrawRows();
}

void GangDisplay::Result(size_t dongle, const GangBoard& board) {
  const std::string text = BoardResultText(board);
  rows_[dongle].state = text;
  rows_[dongle].changed = ++changes_;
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
  const std::vector<size_t> shown = ShownRows();
  std::vector<std::string> lines;
  for (size_t i : shown) lines.push_back(RowText(i));
  if (shown.size() < rows_.size()) {
    // Drawn in place, the block must fit on the screen: the cursor cannot go back
    // above its top, and a taller block would be written anew below each time.
    const std::string rest = Format("%zu more dongles; the table at the end lists every board",
                                    rows_.size() - shown.size());
    lines.push_back(CutToColumns(rest, static_cast<size_t>(std::max(look_.columns - 1, 0))));
  }
  for (const std::string& line : lines) {
    drawnLengths_.push_back(Columns(line));
    err_ << kClearLine << line << '\n';
  }
  err_.flush();
  rowsDrawn_ = true;
}

void GangDisplay::FollowTerminal() {
  TerminalTraits terminal;
  terminal.stderrIsTerminal = look_.rowsInPlace;
  terminal.columns = look_.columns;
  terminal.lines = look_.lines;
  if (FollowResize(terminal, resizesSeen_)) {
    look_.columns = terminal.columns;
    look_.lines = terminal.lines;
  }
}

std::vector<size_t> GangDisplay::ShownRows() const {
  std::vector<size_t> rows(rows_.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  // One line stays free below the block for the cursor.
  const size_t fit = look_.lines > 1 ? static_cast<size_t>(look_.lines - 1) : rows.size();
  if (rows.size() <= fit) return rows;
  std::stable_sort(rows.begin(), rows.end(),
                   [this](size_t a, size_t b) { return rows_[a].changed > rows_[b].changed; });
  rows.resize(fit - 1);
  std::sort(rows.begin(), rows.end());
  return rows;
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
    // A narrow terminal drops the value before the bar: the result line names it.
    const std::string stamp = row.stamp.empty() ? "" : "  stamp " + row.stamp;
    text = serial + ProgressBarText(row.phase, row.percent, stamp, look_.columns - kSerialColumns);
  }
  return CutToColumns(text, static_cast<size_t>(room));
}

}  // namespace tolvik
