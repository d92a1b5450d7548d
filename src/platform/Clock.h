#pragma once
#include <cstdint>

namespace tolvik {

// Millisecond tick count and waits. The programs use the real clock; tests and the
// simulator's instant mode use a virtual one, so a five-second erase sweep costs
// no real time.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
  virtual uint32_t TickMs() = 0;
  // Lets at least `ms` milliseconds pass.
  virtual void SleepMs(uint32_t ms) = 0;
};

class RealClock final : public Clock {
 public:
  uint32_t TickMs() override;
  void SleepMs(uint32_t ms) override;
};

// Time moves only when someone sleeps or advances it.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint64_t startMs = 0) : nowMs_(startMs) {}
  uint32_t TickMs() override { return static_cast<uint32_t>(nowMs_); }
  void SleepMs(uint32_t ms) override { nowMs_ += ms; }
  void AdvanceMs(uint64_t ms) { nowMs_ += ms; }
  uint64_t NowMs() const { return nowMs_; }

 private:
  uint64_t nowMs_;
};

// The clock every layer waits on. Starts as a real clock.
Clock& ActiveClock();
// Installs another clock (nullptr restores the real one). The caller keeps ownership.
void SetActiveClock(Clock* clock);

}  // namespace tolvik
