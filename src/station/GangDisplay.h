#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "station/GangBoard.h"

namespace tolvik {

// How the station's text output may look.
struct StationLook {
  // Standard error is a terminal: one row per dongle, redrawn in place, below the
  // lines that scroll. Otherwise whole lines only, each beginning with the serial.
  bool rowsInPlace = false;
  bool colour = false;
  // Only message boxes, errors, the results and the table.
  bool quiet = false;
  // Width of the terminal; rows are fitted into it and follow its resizes.
  int columns = 80;
  // Its height; 0 when unknown. Rows that do not fit are summed up in one line.
  int lines = 0;
};

// What several flashes at once show as text. Log lines go to `out` as
// "SERIAL: TEXT", message boxes and errors to `err` as "SERIAL: tolvik: TEXT",
// results to `err` as "SERIAL: flashed ..." or "SERIAL: failed during PHASE (exit N)".
// Progress is a row per dongle on a terminal (serial, phase, bar, percent), else a
// line "SERIAL: PHASE N%" each time a phase with a bar has come another 10 %.
class GangDisplay {
 public:
  GangDisplay(std::vector<std::string> serials, StationLook look, std::ostream& out,
              std::ostream& err);

  void LogLine(size_t dongle, const std::string& utf8);
  void Complaint(size_t dongle, const std::string& utf8);
  void Progress(size_t dongle, const std::string& phase, int percent);
  void Board(size_t dongle, uint32_t number);
  void Waiting(size_t dongle, const std::string& what);
  // The board's own value, handed to its worker: its row names it while it flashes.
  void Stamped(size_t dongle, const std::string& value);
  void Result(size_t dongle, const GangBoard& board);
  // The station's own word, on `err`.
  void Note(const std::string& line);
  // The rows stay on screen as they were last drawn; what follows goes below them,
  // and the rows are not drawn again.
  void Finish();

 private:
  void Above(std::ostream& stream, const std::string& line);
  void DrawRows();
  void EraseRows();
  // Takes the terminal's width again after a resize.
  void FollowTerminal();
  // The lines the rows take on the terminal as it is now.
  size_t DrawnLines() const;
  std::string RowText(size_t dongle) const;

  std::vector<std::string> serials_;
  StationLook look_;
  std::ostream& out_;
  std::ostream& err_;
  struct Row {
    std::string phase;
    int percent = 0;
    std::string state;     // a result or what the dongle waits for, in place of the bar
    std::string stamp;     // the board's own value, beside the bar
    uint64_t changed = 0;  // when it last changed, counted in changes of any row
  };
  // The rows drawn: every one when they fit on the terminal, else those that changed
  // last, leaving one line to sum up the others.
  std::vector<size_t> ShownRows() const;

  std::vector<Row> rows_;
  uint64_t changes_ = 0;
  bool rowsDrawn_ = false;
  bool finished_ = false;
  // The length of each row as last drawn, to find their lines again after a resize.
  std::vector<size_t> drawnLengths_;
  unsigned resizesSeen_ = 0;
};

// "flashed 7104 bytes in 2.1 s (3.4 kB/s)", "done in 1.0 s; nothing programmed" or
// "failed during programming (exit 1)".
std::string BoardResultText(const GangBoard& board);

}  // namespace tolvik
