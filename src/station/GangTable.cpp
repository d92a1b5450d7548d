/*
 * Lays out the station's closing table and its summary lines from the list of boards.
 * PrintGangTable first builds every row as text, the header included. It then measures each column
 * in terminal cells and pads every column but the last, so each width comes from the widest cell
 * in any row. GangSummaryLines counts every nonzero status as a failure, stops included, and names
 * each failed board.
 */
#include "station/GangTable.h"

#include <algorithm>

#include "platform/Format.h"
#include "platform/VisibleText.h"

namespace tolvik {

namespace {

constexpr int kFirstSignalStatus = 128;

// Statuses above kFirstSignalStatus read as "stopped"; kFirstSignalStatus itself and every other
// nonzero status read as "FAILED".
std::string ResultWord(int status) {
  if (status == 0) return "ok";
  if (status > kFirstSignalStatus) return "stopped";
  return "FAILED";
}

// The width a column needs on a terminal: UTF-8 continuation bytes take no cell.
size_t Cells(const std::string& text) {
  // Counts every byte not of the form 10xxxxxx, so a two-byte character such as é takes one cell.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

void PrintGangTable(const std::vector<GangBoard>& boards, bool numbered, std::ostream& out) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"dongle", "board", "target", "result", "phase", "bytes", "time"};
  // Without numbering, the board column (second) is dropped here, and each row drops the same cell
  // below, so cells stay under their headings.
  if (!numbered) head.erase(head.begin() + 1);
  // A column for the boards' own values only where a stamp was asked for.
  const bool stamped = std::any_of(boards.begin(), boards.end(),
                                   [](const GangBoard& b) { return !b.stamp.empty(); });
  if (stamped) head.push_back("stamp");
  rows.push_back(head);
  for (const GangBoard& b : boards) {
    std::vector<std::string> row = {
        b.serial,
        std::to_string(b.board),
        b.identity.empty() ? "-" : VisibleText(b.identity),
        ResultWord(b.status),
        b.status == 0 ? "" : (b.phase.empty() ? "-" : VisibleText(b.phase)),
        std::to_string(b.bytes),
        Format("%.1f s", b.seconds)};
    if (!numbered) row.erase(row.begin() + 1);
    if (stamped) row.push_back(b.stamp.empty() ? "-" : b.stamp);
    rows.push_back(row);
  }
  std::vector<size_t> widths(head.size(), 0);
  for (const auto& row : rows) {
    // Widths start from the header's cells, so a column's heading is never cut: "dongle" (6)
    // beside serial "A1B2C3D4" (8) gives width 8.
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Cells(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += row[c];
      // The last cell is left unpadded, and two spaces separate the columns.
      if (c + 1 < row.size()) line += std::string(widths[c] - Cells(row[c]), ' ');
    }
    // Cuts trailing blanks; a line of nothing but blanks ends up empty, because npos + 1 wraps to
    // 0.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
  out.flush();
}

std::vector<std::string> GangSummaryLines(const std::vector<GangBoard>& boards, bool numbered) {
  const auto failed =
      std::count_if(boards.begin(), boards.end(), [](const GangBoard& b) { return b.status != 0; });
  std::vector<std::string> lines;
  lines.push_back(Format("%zu board%s: %zu passed, %zu failed", boards.size(),
                         boards.size() == 1 ? "" : "s", boards.size() - failed,
                         static_cast<size_t>(failed)));
  for (const GangBoard& b : boards) {
    if (b.status == 0) continue;
    const std::string which =
        numbered ? Format("%s board %u", b.serial.c_str(), b.board) : b.serial;
    const std::string phase = b.phase.empty() ? "" : VisibleText(b.phase) + ", ";
    lines.push_back(Format("failed: %s (%sexit %d)", which.c_str(), phase.c_str(), b.status));
  }
  return lines;
}

}  // namespace tolvik
