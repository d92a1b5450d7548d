#pragma once
#include <cstddef>
#include <cstdint>

#include "sim/Exchange.h"
#include "sim/ExchangeSchedule.h"

namespace tolvik {

// The PC's side of a download as time goes by, foreseen with the simulator's
// model of USB, dongle, bus and flash: each request is written the moment the
// answer before it has arrived, as the link does.
class PlanTimeline {
 public:
  // A request the PC writes and then waits for, until its whole answer is in.
  void Exchange(const sim::Exchange& cost);
  // A request written without waiting (the I2C erase of the whole flash); its
  // answer is fetched by CollectAnswer.
  void Send(const sim::Exchange& cost);
  void CollectAnswer();
  // The PC's own wait (the erase sweep).
  void Pause(uint64_t ms) { nowMs_ += ms; }

  uint64_t NowMs() const { return nowMs_; }

 private:
  // When the answer to a request written now is all in.
  uint64_t Place(const sim::Exchange& cost);

  sim::ExchangeSchedule schedule_;
  uint64_t nowMs_ = 0;
  uint64_t unfetchedAnswerMs_ = 0;
};

// What the requests of a download cost, as the simulated dongle and target charge
// them; each answers with the one acknowledge byte unless said otherwise.
// A download packet over I2C, the target's erasing or programming after it.
sim::Exchange I2cPacketCost(size_t packetBytes, uint64_t targetWorkNs);
// A request of LIN frames (0x06 and 10 bytes a frame); the target works after the
// acknowledge, and the next bus traffic waits for it.
sim::Exchange LinFramesCost(size_t requestBytes, uint64_t targetWorkNs);
// The bare status-read header and the 9-byte status frame it fetches.
sim::Exchange LinStatusReadCost();

}  // namespace tolvik
