#pragma once
#include "stamp/StampSource.h"

namespace tolvik {

// The values of a station's worker: for each board it asks its station (the event
// "stamp_wanted" on its output) and waits, within a bounded time, for the value the
// station has taken and spent for it, on its input ("value V" or "none WHY"). The
// worker never opens the counter or list itself.
class HandedValue final : public StampSource {
 public:
  StampTake Take() override;
  // A worker shows no plan: nothing to peek at.
  StampTake Peek() override { return StampTake{std::nullopt, "a worker peeks at no value"}; }
};

// How long a worker waits for its station's answer: the station's own wait for a
// locked counter, and time to spare.
inline constexpr uint32_t kHandedValueWaitMs = kStampLockWaitMs + 5000;

}  // namespace tolvik
