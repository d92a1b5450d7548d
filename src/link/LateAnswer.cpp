/*
 * Remembers how much of a broken-off answer the dongle still owes and drains it before the next
 * request. Only one owed answer is kept: a new note replaces the old one.
 */
#include "link/LateAnswer.h"

#include <algorithm>
#include <array>

#include "link/DriverCalls.h"
#include "link/Transport.h"
#include "platform/Clock.h"

namespace tolvik {
namespace {

constexpr uint32_t kLateReadPauseMs = 1;

struct UnreadAnswer {
  uint32_t bytes = 0;
  uint32_t awaitStartMs = 0;
};
UnreadAnswer unread;

}  // namespace

void NoteUnreadAnswer(uint32_t bytes, uint32_t awaitStartMs) {
  unread = UnreadAnswer{bytes, awaitStartMs};
}

void ForgetUnreadAnswer() { unread = UnreadAnswer{}; }

void DrainUnreadAnswer() {
  if (unread.bytes == 0) return;
  const UnreadAnswer owed = unread;
  // The note is cleared before draining, so a drain that ends early on failure or timeout leaves
  // nothing owed.
  unread = UnreadAnswer{};
  uint32_t dropped = 0;
  std::array<uint8_t, 64> sink{};
  while (dropped < owed.bytes) {
    // Elapsed time is counted from the first await using unsigned arithmetic, so the subtraction
    // still holds when the tick counter wraps.
    const uint32_t elapsedMs = ActiveClock().TickMs() - owed.awaitStartMs;
    if (elapsedMs >= AnswerTimeoutMs()) return;
    uint32_t queued = 0;
    if (driver::GetQueueStatus(&queued) != kFtOk) return;
    if (queued == 0) {
      driver::WaitForData(AnswerTimeoutMs() - elapsedMs);
      continue;
    }
    uint32_t got = 0;
    const uint32_t asked = std::min<uint32_t>(queued, sink.size());
    if (driver::Read(sink.data(), asked, &got) != kFtOk) return;
    // A queue that promises bytes the read does not deliver must not hold the
    // loop without time moving towards the limit.
    if (got == 0) ActiveClock().SleepMs(kLateReadPauseMs);
    dropped += std::min(got, asked);
  }
}

}  // namespace tolvik
