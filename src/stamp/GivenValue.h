#pragma once
#include "stamp/StampSource.h"

namespace tolvik {

// One value given from outside: `verify --stamp-value V` checks a board against
// it, and a station's worker flashes the value its parent handed it. Given
// whenever asked: the one who gave it has spent it already.
class GivenValue final : public StampSource {
 public:
  explicit GivenValue(StampValue value) : value_(std::move(value)) {}
  StampTake Take() override { return StampTake{value_, {}}; }
  StampTake Peek() override { return StampTake{value_, {}}; }

 private:
  StampValue value_;
};

}  // namespace tolvik
