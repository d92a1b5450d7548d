#include "link/AnswerWait.h"

#include <algorithm>

#include "link/DriverCalls.h"
#include "link/LateAnswer.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace tolvik {

namespace {
// Pause after a read that brought nothing although the queue reported a byte, so
// time moves towards the limit even on a device that keeps doing that.
constexpr uint32_t kEmptyReadPauseMs = 1;

bool QueryQueue(uint32_t& queued) {
  const FtStatus status = driver::GetQueueStatus(&queued);
  if (status != kFtOk) {
    SetDriverFailure(link_texts::kCantGetStatus, status);
    return false;
  }
  return true;
}

AnswerWait AwaitAnswerSince(uint32_t startMs, uint8_t& answer) {
  uint32_t queued = 0;
  bool lookedAgainAtLimit = false;
  if (!QueryQueue(queued)) return AnswerWait::kQueueFailed;
  for (;;) {
    PumpWindowMessages();
    // An answer already queued is taken: it ends the wait as well as a stop would.
    if (queued == 0 && StopEndsWait(link_texts::kCantReadData)) return AnswerWait::kReadFailed;
    if (queued != 0) {
      uint8_t byte = 0;
      uint32_t got = 0;
      const FtStatus status = driver::Read(&byte, 1, &got);
      if (status != kFtOk) {
        SetDriverFailure(link_texts::kCantReadData, status);
        return AnswerWait::kReadFailed;
      }
      if (got == 1) {
        answer = byte;
        return AnswerWait::kAnswered;
      }
      // The queue promised a byte the read did not deliver: wait on.
      ActiveClock().SleepMs(kEmptyReadPauseMs);
    }
    // A dongle that never answers must not hang the program: after the time
    // limit the wait ends as a read that got nothing.
    const uint32_t elapsedMs = ActiveClock().TickMs() - startMs;
    if (elapsedMs >= AnswerTimeoutMs()) {
      // The pump can hold the thread for long (a menu kept open during a
      // command); an answer that arrived meanwhile is not a time-out. One more
      // look, once, so a queue that never delivers still ends here.
      if (!lookedAgainAtLimit) {
        lookedAgainAtLimit = true;
        if (!QueryQueue(queued)) return AnswerWait::kQueueFailed;
        if (queued != 0) continue;
      }
      SetLinkFailure(link_texts::kCantReadData, link_texts::kTimeout);
      return AnswerWait::kReadFailed;
    }
    driver::WaitForData(std::min(kWaitPumpIntervalMs, AnswerTimeoutMs() - elapsedMs));
    if (!QueryQueue(queued)) return AnswerWait::kQueueFailed;
  }
}
}  // namespace

AnswerWait AwaitAnswer(uint8_t& answer) {
  const uint32_t startMs = ActiveClock().TickMs();
  const AnswerWait wait = AwaitAnswerSince(startMs, answer);
  // The dongle may still send the byte this wait did not read.
  if (wait != AnswerWait::kAnswered) NoteUnreadAnswer(1, startMs);
  return wait;
}

int AwaitAnswerByte(uint8_t& answer) { return AwaitAnswer(answer) == AnswerWait::kAnswered; }

}  // namespace tolvik
