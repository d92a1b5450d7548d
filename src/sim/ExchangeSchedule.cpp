/*
 * Works out when each exchange's answer reaches the PC. Place rounds the PC's write up to the next
 * USB frame and calls AnswerAtChipNs, which queues the request behind the dongle and, when needed,
 * the target, then adds bus and work times. Place then splits the answer into one or two chunks
 * that become readable after the latency timer. The three stored times carry over from call to
 * call, so exchanges must be placed in the order the PC writes them.
 */
#include "sim/ExchangeSchedule.h"

#include <algorithm>

#include "sim/SimTiming.h"

namespace tolvik::sim {

namespace {

// Where a long answer is split between two USB transfers: 2 of 5 bytes come first
// (12 + 18 for the 30-byte revision texts, 3 + 6 for the status frame).
constexpr size_t kFirstChunkNumerator = 2;
// With the 2/5 split, a 30-byte answer gives 12 and 18 bytes and a 9-byte one gives 3 and 6. One-
// and two-byte answers give a split of 0 and come whole.
constexpr size_t kFirstChunkDenominator = 5;

// Rounds up, so 1 ns is 1 ms and 0 ns stays 0.
uint64_t CeilMs(uint64_t ns) { return (ns + kNsPerMs - 1) / kNsPerMs; }

}  // namespace

std::vector<AnswerChunk> ExchangeSchedule::Place(uint64_t nowMs, const Exchange& e,
                                                 uint8_t latencyTimerMs, bool chunkedReplies) {
  const uint64_t nowNs = nowMs * kNsPerMs;
  // The next frame strictly after the write, even when the write falls exactly on a boundary. This
  // comes before the empty-answer check because an exchange without an answer still keeps the
  // dongle and target busy.
  const uint64_t answerAt = AnswerAtChipNs((nowNs / kUsbFrameNs + 1) * kUsbFrameNs, e);
  if (e.answer.empty()) return {};

  const uint64_t latencyNs = uint64_t{latencyTimerMs} * kNsPerMs;
  const size_t size = e.answer.size();
  const size_t split = chunkedReplies ? size * kFirstChunkNumerator / kFirstChunkDenominator : 0;
  // A single transfer becomes readable one latency period after the answer is complete in the
  // chip.
  if (split == 0) return {{0, size, answerAt, CeilMs(answerAt + latencyNs)}};
  // Both parts are in the chip at once, but the second part waits for a second latency period.
  return {{0, split, answerAt, CeilMs(answerAt + latencyNs)},
          {split, size - split, answerAt, CeilMs(answerAt + 2 * latencyNs)}};
}

uint64_t ExchangeSchedule::AnswerAtChipNs(uint64_t arrivalNs, const Exchange& e) {
  // A request cannot start before the dongle has finished the previous answer.
  uint64_t start = std::max(arrivalNs, dongleFreeNs_);
  if (e.waitsForTarget) start = std::max(start, targetFreeNs_);
  const uint64_t busDone = start + e.requestBusNs;
  const uint64_t workDone = busDone + e.targetWorkNs;
  // The maximum keeps a longer job that was started earlier from being cut short by a shorter one.
  targetFreeNs_ = std::max(targetFreeNs_, workDone);
  const uint64_t answerAt =
      (e.answerAfterWork ? workDone : busDone) + e.dongleWaitNs + e.answerBusNs;
  // The dongle stays busy until the whole answer is in the chip, so the next request queues behind
  // it.
  dongleFreeNs_ = answerAt;
  busNs_ += e.requestBusNs + e.answerBusNs;
  return answerAt;
}

}  // namespace tolvik::sim
