#pragma once
#include <optional>
#include <string>

#include "stamp/StampValue.h"

namespace tolvik {

// What asking for a board's value came to.
struct StampTake {
  std::optional<StampValue> value;
  // Why there is none (UTF-8): no values left, a file that cannot be read, locked
  // or written, or one changed behind the line's back.
  std::string error;
};

// Where the boards' values come from: a counter file, a list file, the value a
// station's parent hands its worker, or one value given on the command line.
class StampSource {
 public:
  virtual ~StampSource() = default;
  // The next value, spent from here on: on the disk before this returns, so that no
  // other board is ever given it, whatever becomes of this board.
  virtual StampTake Take() = 0;
  // The next value, left for the next board (for `plan` and `info`).
  virtual StampTake Peek() = 0;
  // What would stop a take now (a file that cannot be locked, read or written, a
  // damaged counter, no value left), found before the first board is connected;
  // empty when nothing would. A take still judges afresh.
  virtual std::string Problem() { return {}; }
};

// How long a take waits for the file another station holds: far longer than a take
// lasts (milliseconds), far shorter than a person waits before giving up.
inline constexpr uint32_t kStampLockWaitMs = 10000;

}  // namespace tolvik
