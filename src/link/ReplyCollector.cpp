#include <algorithm>
#include <cstring>
#include <vector>

#include "link/DriverCalls.h"
#include "link/LateAnswer.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace tolvik {

namespace {
// After a chunk that came back short the reader lets a moment pass before it
// polls again, so a device that keeps failing that way cannot hold the loop
// without time moving towards the limit.
constexpr uint32_t kShortChunkPauseMs = 1;

class Deadline {
 public:
  Deadline() : startMs_(ActiveClock().TickMs()) {}
  uint32_t StartMs() const { return startMs_; }
  bool Passed() const { return ElapsedMs() >= AnswerTimeoutMs(); }
  uint32_t RemainingMs() const { return Passed() ? 0 : AnswerTimeoutMs() - ElapsedMs(); }

 private:
  uint32_t ElapsedMs() const { return ActiveClock().TickMs() - startMs_; }
  uint32_t startMs_;
};

int FailAsTimeout() {
  SetLinkFailure(link_texts::kCantReadData, link_texts::kTimeout);
  return 0;
}

// Polls until bytes are queued. The window's messages are pumped meanwhile: a
// target that stays silent would otherwise freeze the window for the whole time
// limit and leave an Escape queued until the command is over, where it would
// close the window instead of stopping the command.
int AwaitQueued(const Deadline& deadline, uint32_t& queued) {
  for (;;) {
    const FtStatus status = driver::GetQueueStatus(&queued);
    if (status != kFtOk) {
      SetDriverFailure(link_texts::kCantGetStatus, status);
      return 0;
    }
    if (queued != 0) return 1;
    if (deadline.Passed()) return FailAsTimeout();
    PumpWindowMessages();
    if (StopEndsWait(link_texts::kCantReadData)) return 0;
    driver::WaitForData(std::min(kWaitPumpIntervalMs, deadline.RemainingMs()));
  }
}

int CollectReplyUntil(const Deadline& deadline, uint32_t& total, uint8_t* reply, uint32_t length,
                      ShortRead onShortRead, uint32_t pauseBeforePollMs,
                      const FirstChunkCheck& firstChunkCheck) {
  std::vector<uint8_t> chunk;
  bool firstChunk = true;
  while (total < length) {
    if (deadline.Passed()) return FailAsTimeout();
    if (pauseBeforePollMs != 0) ActiveClock().SleepMs(pauseBeforePollMs);
    uint32_t queued = 0;
    if (!AwaitQueued(deadline, queued)) return 0;

    // Never more than the reply has room for; a surplus stays queued until the
    // next request purges it.
    const uint32_t asked = std::min(queued, length - total);
    chunk.assign(asked, 0);
    uint32_t got = 0;
    const FtStatus status = driver::Read(chunk.data(), asked, &got);
    if (status != kFtOk) {
      SetDriverFailure(link_texts::kCantReadData, status);
      return 0;
    }
    got = std::min(got, asked);
    if (got < asked) {
      if (onShortRead == ShortRead::kFail) {
        SetLinkFailure(link_texts::kLengthError, link_texts::kLessBytes);
        return 0;
      }
      ActiveClock().SleepMs(kShortChunkPauseMs);
      continue;
    }
    if (firstChunk) {
      firstChunk = false;
      // The dongle's own status byte in place of the reply: nothing more comes.
      if (firstChunkCheck && !firstChunkCheck(chunk.data(), got)) {
        total = length;
        return 0;
      }
    }
    std::memcpy(reply + total, chunk.data(), got);
    total += got;
  }
  return 1;
}
}  // namespace

int CollectReply(uint8_t* reply, uint32_t length, ShortRead onShortRead, uint32_t pauseBeforePollMs,
                 const FirstChunkCheck& firstChunkCheck) {
  const Deadline deadline;
  uint32_t total = 0;
  const int collected = CollectReplyUntil(deadline, total, reply, length, onShortRead,
                                          pauseBeforePollMs, firstChunkCheck);
  // The dongle may still send what the collection did not read.
  if (!collected && total < length) NoteUnreadAnswer(length - total, deadline.StartMs());
  return collected;
}

}  // namespace tolvik
