/*
 * Moves a simulated PC clock through a download. Each request goes onto the simulator's
 * ExchangeSchedule at the current time, with the link's 2 ms latency timer and chunked replies,
 * and the latest chunk's ready time is when its answer is in. Exchange moves the clock to that
 * time; Send keeps it for CollectAnswer. The cost functions build sim::Exchange records of bus
 * time and target work for I2C packets and LIN requests.
 */
#include "plan/PlanTimeline.h"

#include <algorithm>

#include "sim/SimTiming.h"

namespace tolvik {

namespace {

// The link sets the USB chip's latency timer to this when it opens the dongle.
constexpr uint8_t kOpenedLatencyTimerMs = 2;
// The dongle sends answers longer than a byte in two USB transfers.
constexpr bool kChunkedReplies = true;

constexpr size_t kLinTransferCommandBytes = 1;
constexpr size_t kLinFrameRequestBytes = 10;  // PID, 8 data bytes, checksum
constexpr uint32_t kLinFrameDataBytes = 8;
constexpr size_t kLinStatusFrameBytes = 9;

}  // namespace

void PlanTimeline::Exchange(const sim::Exchange& cost) { nowMs_ = Place(cost); }

void PlanTimeline::Send(const sim::Exchange& cost) { unfetchedAnswerMs_ = Place(cost); }

void PlanTimeline::CollectAnswer() { nowMs_ = std::max(nowMs_, unfetchedAnswerMs_); }

uint64_t PlanTimeline::Place(const sim::Exchange& cost) {
  // Starting from now means an exchange with no answer chunks leaves the clock where it is.
  uint64_t answeredMs = nowMs_;
  for (const sim::AnswerChunk& chunk :
       schedule_.Place(nowMs_, cost, kOpenedLatencyTimerMs, kChunkedReplies)) {
    answeredMs = std::max(answeredMs, chunk.readyMs);
  }
  return answeredMs;
}

sim::Exchange I2cPacketCost(size_t packetBytes, uint64_t targetWorkNs) {
  sim::Exchange e = sim::Answer(sim::kAck);
  e.requestBusNs = sim::I2cBytesNs(sim::kI2cAddressBytes + packetBytes);
  e.answerBusNs = sim::I2cBytesNs(sim::kI2cAddressBytes + e.answer.size());
  e.targetWorkNs = targetWorkNs;
  e.waitsForTarget = true;
  e.answerAfterWork = true;
  return e;
}

sim::Exchange LinFramesCost(size_t requestBytes, uint64_t targetWorkNs) {
  sim::Exchange e = sim::Answer(sim::kAck);
  // Frames are counted after the one transfer-command byte is dropped: 21 request bytes give (21 −
  // 1) / 10 = 2 frames, each charged the bus time of an 8-data-byte frame.
  const size_t frames = (requestBytes - kLinTransferCommandBytes) / kLinFrameRequestBytes;
  e.requestBusNs = frames * sim::LinBitsNs(sim::LinFrameBits(kLinFrameDataBytes));
  e.targetWorkNs = targetWorkNs;
  e.waitsForTarget = true;
  return e;
}

sim::Exchange LinStatusReadCost() {
  sim::Exchange e;
  e.answer.assign(kLinStatusFrameBytes, 0);
  e.requestBusNs = sim::LinBitsNs(sim::kLinHeaderBits);
  e.answerBusNs = sim::LinBitsNs(uint64_t{kLinStatusFrameBytes} * sim::kLinBitsPerByte);
  e.waitsForTarget = true;
  return e;
}

}  // namespace tolvik
