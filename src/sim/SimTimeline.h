#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace tolvik::sim {

// Milliseconds since the simulator was created, read from its clock and kept in 64
// bits so the 32-bit tick count may wrap.
class SimTimeline {
 public:
  explicit SimTimeline(Clock& clock) : clock_(clock), lastTick_(clock.TickMs()) {}

  uint64_t NowMs() const {
    uint32_t tick = clock_.TickMs();
    elapsedMs_ += static_cast<uint32_t>(tick - lastTick_);
    lastTick_ = tick;
    return elapsedMs_;
  }
  Clock& GetClock() const { return clock_; }

 private:
  Clock& clock_;
  mutable uint32_t lastTick_;
  mutable uint64_t elapsedMs_ = 0;
};

}  // namespace tolvik::sim
