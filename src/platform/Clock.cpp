#include "platform/Clock.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// The system's other headers need windows.h before them.
#include <timeapi.h>
#endif

namespace tolvik {

namespace {

#ifdef _WIN32
// Windows wakes a sleeper on its timer tick, 15.6 ms unless a program asks for
// finer. The waits for the dongle sleep 1 ms at a time; on the coarse tick every
// answer the dongle gives in 2 ms would cost a whole tick. Asked for once, on the
// first sleep, for the rest of the run.
struct FineTimer {
  FineTimer() { timeBeginPeriod(1); }
  ~FineTimer() { timeEndPeriod(1); }
};
#endif

void AskForFineSleeps() {
#ifdef _WIN32
  static FineTimer fineTimer;
#endif
}

}  // namespace

uint32_t RealClock::TickMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::SleepMs(uint32_t ms) {
  AskForFineSleeps();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
RealClock realClock;
Clock* activeClock = &realClock;
}  // namespace

Clock& ActiveClock() { return *activeClock; }

void SetActiveClock(Clock* clock) { activeClock = clock ? clock : &realClock; }

}  // namespace tolvik
