#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// A production line's counter (`tolvik stamp init`): a small text file of three
// lines, "next N", "step S" and "last M". Lines starting with '#' are remarks.
struct Counter {
  uint64_t next = 0;
  uint64_t step = 1;
  uint64_t last = UINT64_MAX;

  bool Exhausted() const { return next > last; }
};

// The counter a file holds, or nullopt with `error` naming the line at fault
// ("line 2: ..."): a damaged counter is refused, never guessed at.
std::optional<Counter> ParseCounter(const std::string& text, std::string& error);

// The file's text for `counter`.
std::string CounterText(const Counter& counter);

}  // namespace tolvik
