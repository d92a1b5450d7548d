#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/FlashPhase.h"

namespace tolvik {

// What one phase of a flash took: requests written to the dongle, their bytes, and
// the time on the active clock (the modelled time when the simulator runs instantly).
struct PhaseFigures {
  FlashPhase phase = FlashPhase::kConnect;
  uint32_t requests = 0;
  uint64_t bytes = 0;
  double seconds = 0;
};

// What a command does to a board: the whole flash, the download's verify alone
// (`tolvik verify`), or its mass erase alone (`tolvik erase`).
enum class BoardCommand { kFlash, kVerify, kErase };

// Where the board was found to differ from the file: the bytes [first, end) of the
// first page (LIN, with its number) or verify packet (I2C) that differs.
struct FlashDifference {
  uint32_t first = 0;
  uint32_t end = 0;
  std::optional<uint32_t> page;
};

// How `tolvik flash`, `verify` or `erase` ended.
struct FlashOutcome {
  BoardCommand command = BoardCommand::kFlash;
  int status = 0;
  // The phase the command ended in: on a failure the one that failed. None when
  // the command failed before it could connect (its options or files).
  std::optional<FlashPhase> phase;
  // The download itself, from loading the file to its last answer: the bytes
  // programmed (0 when programming is off) and the time taken.
  uint64_t bytesWritten = 0;
  double seconds = 0;
  std::vector<PhaseFigures> phases;
  // The simulator's modelled time, when --sim-time asks for it.
  std::optional<double> modeledSeconds;
  // The signal (SIGINT, SIGTERM, SIGHUP) that stopped the flash in `phase`; 0 when none did.
  int stopSignal = 0;
  // The dongle was the simulator.
  bool simulated = false;
  // The download compared the flash with the file (I2C --no-verify does not).
  bool verified = true;
  // Why the command failed, in plain words (UTF-8), when it did: the reason it has
  // said on standard error, for the JSON result and the board log.
  std::string reason;
  // The SHA-256 of each file's bytes as the command read them for this board, the
  // bytes the download sent, in the order of the files; none for a file that could
  // not be read.
  std::vector<std::optional<std::string>> fileSha256s;
  // `verify` found the board different from the file.
  std::optional<FlashDifference> difference;
  // The board's own value as it was placed into its image (--stamp), also when the
  // flash then failed: a value taken is spent.
  std::optional<std::string> stamp;
  // No value could be had for the board (none left, the counter or list refused);
  // the next board would fare no better.
  bool stampRefused = false;
  // The download went well, but a file the options asked for (--trace,
  // --sim-flash-out, --log) could not be written; the command has said which.
  bool outputFailed = false;
  // Of those, the board's line of --log: the board holds what the command did,
  // but no record says so.
  bool recordLost = false;
};

// Where a flash reports to: the terminal or the JSON stream. Texts from the core
// arrive as Windows-1252, the command's own errors as UTF-8.
class FlashReport {
 public:
  virtual ~FlashReport() = default;
  virtual void LogLine(const std::string& cp1252) = 0;
  virtual void MessageBox(const std::string& cp1252) = 0;
  // Called when the phase or its whole percentage changes; a phase begins at 0.
  virtual void Progress(FlashPhase phase, int percent) = 0;
  virtual void CommandError(const std::string& utf8) = 0;
  // The command's own word that is no complaint (which dongle it took).
  virtual void Note(const std::string& utf8) = 0;
  // A stop was asked for by `signal` (SIGINT, SIGTERM): the flash ends at its next
  // safe point, perhaps after a long wait for an answer. Said at once.
  virtual void Stopping(int signal) = 0;
  virtual void Result(const FlashOutcome& outcome) = 0;
};

// What a person is told the moment a stop is asked for, with the phase it came in
// when one is under way: "stopping at the next safe point (programming); Ctrl-C
// again ends at once".
std::string StoppingText(int signal, std::optional<FlashPhase> phase = std::nullopt);

}  // namespace tolvik
