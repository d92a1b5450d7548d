#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace tolvik {

uint32_t RealClock::TickMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::SleepMs(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
RealClock realClock;
Clock* activeClock = &realClock;
}  // namespace

Clock& ActiveClock() { return *activeClock; }

void SetActiveClock(Clock* clock) { activeClock = clock ? clock : &realClock; }

}  // namespace tolvik
