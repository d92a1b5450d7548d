#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "link/FtDevice.h"
#include "platform/Clock.h"
#include "support/FuzzInput.h"

namespace tolvik::fuzz {

// A dongle that answers every request with bytes the fuzzer chose. For each Write
// it takes a length byte and a pace byte, then that many answer bytes: the answer
// becomes visible `pace & 0x3F` bytes per look at the queue (all at once for 0),
// and with bit 7 of the pace its first read delivers half of what was asked. A
// length of 0xFF makes the Write itself fail as a driver error. Waits run on the
// virtual clock, so a silent dongle costs no real time.
class AnswerDevice final : public FtDevice {
 public:
  AnswerDevice(FuzzInput& input, VirtualClock& clock) : input_(input), clock_(clock) {}

  FtStatus OpenBySerial(const std::string&) override { return kFtOk; }
  FtStatus SetLatencyTimer(uint8_t) override { return kFtOk; }
  FtStatus Purge(uint32_t) override {
    pending_.clear();
    visible_ = 0;
    return kFtOk;
  }
  FtStatus Write(const uint8_t*, uint32_t length, uint32_t* written) override;
  FtStatus GetQueueStatus(uint32_t* queued) override;
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override;
  FtStatus Close() override { return kFtOk; }
  void WaitForData(uint32_t maxWaitMs) override;

 private:
  FuzzInput& input_;
  VirtualClock& clock_;
  std::deque<uint8_t> pending_;
  size_t visible_ = 0;
  uint32_t pace_ = 0;
  bool shortRead_ = false;
};

}  // namespace tolvik::fuzz
