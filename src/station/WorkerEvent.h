#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// One line a worker wrote with --json, as the station needs it. Only the events
// `tolvik flash --json` writes are events here, each with the members the station
// reads, of the kind and within the range the worker writes them.
struct WorkerEvent {
  enum class Kind {
    kLog,
    kMessage,
    kError,
    kProgress,
    kBoard,
    kWaiting,
    kResult,
    kSummary,
    kStampWanted,  // the worker's board needs its own value from the station
  };
  Kind kind = Kind::kLog;
  std::string text;    // log, message, error: the text; waiting: what it waits for (UTF-8)
  std::string phase;   // progress, result; empty for a result before any phase
  int percent = 0;     // progress: 0 to 100
  uint32_t board = 0;  // board: from 1
  int status = 0;      // result: the worker's exit status, 0 to 255
  uint64_t bytes = 0;  // result: bytes programmed
  double seconds = 0;  // result: the seconds of its phases together
  std::string stamp;   // result: the board's own value, when it had one
};

// nullopt when `line` is not one such event: not one JSON object, not UTF-8, a
// member twice, an event of another kind, a member missing, of another type or out
// of its range (a percent of 1e10 or 810, a negative board or byte count), a
// "dongle" member (the station adds that), or a carriage return anywhere (a worker
// ends its lines with a line feed alone).
std::optional<WorkerEvent> ParseWorkerEvent(const std::string& line);

// The worker's line with "dongle": SERIAL put first, for the station's own stream;
// `line` is one the reader accepted.
std::string WithDongle(const std::string& line, const std::string& serial);

}  // namespace tolvik
