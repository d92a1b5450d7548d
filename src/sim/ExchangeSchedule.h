#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/Exchange.h"

namespace tolvik::sim {

// One part of an answer as the PC receives it: `count` bytes from `first` of the
// answer, at the USB chip at `atChipNs` and readable by the PC from `readyMs`.
struct AnswerChunk {
  size_t first = 0;
  size_t count = 0;
  uint64_t atChipNs = 0;
  uint64_t readyMs = 0;
};

// When the dongle and its target get to each request and when the answer reaches
// the PC: a request reaches the dongle on the next USB frame, waits while the
// dongle (and, for bus traffic, the target) is busy, goes over the bus, and its
// answer waits in the USB chip for the latency timer. The simulated dongle keeps
// one; a download plan keeps its own to foresee the same times without a dongle.
class ExchangeSchedule {
 public:
  // Places exchange `e`, written by the PC at `nowMs`; the chunks its answer
  // arrives in, in order (none when it has no answer). With `chunkedReplies`,
  // answers longer than one byte come in two USB transfers, as from a real dongle.
  std::vector<AnswerChunk> Place(uint64_t nowMs, const Exchange& e, uint8_t latencyTimerMs,
                                 bool chunkedReplies);
  // The dongle's and target's part alone: exchange `e`, whose request reached the
  // dongle at `arrivalNs`, has its whole answer in the USB chip at the time
  // returned. For a stand-in of the USB chip that does the rest itself.
  uint64_t AnswerAtChipNs(uint64_t arrivalNs, const Exchange& e);
  // The time the placed exchanges spent on the I2C or LIN bus alone.
  uint64_t BusNs() const { return busNs_; }

 private:
  uint64_t dongleFreeNs_ = 0;
  uint64_t targetFreeNs_ = 0;
  uint64_t busNs_ = 0;
};

}  // namespace tolvik::sim
