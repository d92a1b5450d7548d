#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/FlashReport.h"

namespace tolvik {

struct FlashOptions;

// The board log of a production line (--log FILE): one JSON line per board, added
// when its flash ends, also on failure, so every board can be traced afterwards.
// Passes everything on to the report it wraps and notes the target's identity on
// the way (the text of "Connected to ...").
class BoardRecorder final : public FlashReport {
 public:
  BoardRecorder(const FlashOptions& options, FlashReport& report)
      : options_(options), report_(report) {}

  void LogLine(const std::string& cp1252) override;
  void MessageBox(const std::string& cp1252) override { report_.MessageBox(cp1252); }
  void Progress(FlashPhase phase, int percent) override { report_.Progress(phase, percent); }
  void CommandError(const std::string& utf8) override { report_.CommandError(utf8); }
  void Note(const std::string& utf8) override { report_.Note(utf8); }
  void Stopping(int signal) override { report_.Stopping(signal); }
  void Result(const FlashOutcome& outcome) override { report_.Result(outcome); }

  // The next board begins.
  void NextBoard() { identity_.clear(); }
  // The identity of the board's target in UTF-8, blanks around it taken off; empty
  // until it has been connected.
  const std::string& Identity() const { return identity_; }

  // Appends the board's line when --log asks for one and the command talked to
  // the board (a file or command line refused beforehand touched none); `board` numbers the boards
  // of --repeat. A line that cannot be written is said as an error and fails a board that had
  // passed: a board without its record must not leave the line as good.
  void Record(FlashOutcome& outcome, std::optional<uint32_t> board = std::nullopt);

 private:
  const FlashOptions& options_;
  FlashReport& report_;
  std::string identity_;
  std::string serial_;
};

// One board's line of the board log: where it was flashed, with what, how it went.
struct BoardLine {
  std::string dongle;
  std::optional<uint32_t> board;  // the board's number with --repeat
  std::string identity;           // the target's "Connected to" text, UTF-8
  std::string variant;            // "i2c" or "lin"
  // The firmware files, as given (the line carries them absolute, standard input
  // as "<stdin>"), with the SHA-256 of the bytes each gave; none for a file that
  // could not be read.
  struct File {
    std::string path;
    std::optional<std::string> sha256;
  };
  std::vector<File> files;
  uint64_t bytes = 0;
  std::optional<uint32_t> checksumWord;  // the word LIN wrote at 0x14
  std::optional<std::string> stamp;      // the board's own value, as written
  int status = 0;
  std::optional<std::string> failedPhase;
  double seconds = 0;
  bool simulated = false;
  std::optional<std::string> reason;  // why it failed, in plain words
};

// The line as one JSON object, stamped with the time now (UTC).
std::string BoardLineJson(const BoardLine& board);

// Opens the board log once before anything is sent to a dongle, creating it when
// missing: a log that cannot take the board's line is known before the board is
// flashed, not after. What is wrong, for stderr, or nothing when it opens (or no
// log is asked for).
std::optional<std::string> BoardLogProblem(const std::string& path);

}  // namespace tolvik
