#pragma once
#include <cstdint>
#include <vector>

namespace tolvik::sim {

// What the dongle and its target make of one request: the answer and what it costs
// in time. The device turns the costs into the moment the answer reaches the PC.
struct Exchange {
  std::vector<uint8_t> answer;   // bytes back to the PC; empty: none at all
  uint64_t requestBusNs = 0;     // the request's time on the bus
  uint64_t targetWorkNs = 0;     // erasing or programming the request set off
  uint64_t answerBusNs = 0;      // the answer's time on the bus
  uint64_t dongleWaitNs = 0;     // the dongle waiting for a target that never answers
  bool waitsForTarget = false;   // the bus is only used once the target is idle
  bool answerAfterWork = false;  // the answer is fetched once the target's work is done
  bool statusFrame = false;      // the answer is the LIN status frame
};

// Answer bytes of the dongle.
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNoAck = 0x07;
inline constexpr uint8_t kDongleTimeout = 0x08;

inline Exchange Answer(uint8_t code) {
  Exchange e;
  e.answer = {code};
  return e;
}

}  // namespace tolvik::sim
