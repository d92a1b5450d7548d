#pragma once
#include <optional>
#include <string>

#include "stamp/CounterFile.h"
#include "stamp/StampSource.h"

namespace tolvik {

// Values from a counter file shared by every station of the line. Each take holds
// the file's lock, reads it afresh (another station may have taken values
// meanwhile), and writes the advanced counter to the disk before the value is
// handed out: a board that fails keeps its value spent, and a power cut at worst
// skips a value, never gives one twice.
class CounterSource final : public StampSource {
 public:
  CounterSource(std::string path, StampPlace place);
  StampTake Take() override;
  StampTake Peek() override;
  std::string Problem() override;

 private:
  // What the file says now, judged against what this process saw and wrote: a
  // counter gone back, or a step or last changed, was edited by hand while the
  // line runs, and is refused rather than trusted.
  std::optional<Counter> Judge(const std::string& text, std::string& error) const;

  std::string path_;
  StampPlace place_;
  std::optional<Counter> written_;  // what this process wrote last
};

}  // namespace tolvik
