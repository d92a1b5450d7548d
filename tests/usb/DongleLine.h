#pragma once
#include <mutex>
#include <vector>

#include "sim/ExchangeSchedule.h"
#include "sim/Simulator.h"
#include "sim/VirtualDongle.h"
#include "usb/FtdiChip.h"

namespace tolvik::usb {

// The simulator's dongle and target on the chip's serial lines: every OUT transfer
// is one request, answered after the dongle's, the bus's and the flash's time. The
// USB side (frames, latency timer, packets) is the emulated chip's, not the
// simulator's model of it.
class DongleLine final : public SerialSide {
 public:
  explicit DongleLine(const SimConfig& config);

  std::optional<SerialArrival> FromHost(const uint8_t* data, size_t length,
                                        uint64_t nowNs) override;

  // The target's flash window.
  std::vector<uint8_t> Flash() const;
  uint32_t Requests() const;

 private:
  mutable std::mutex mutex_;
  const uint64_t startNs_;
  sim::VirtualDongle dongle_;
  sim::ExchangeSchedule schedule_;
  uint32_t requests_ = 0;
};

}  // namespace tolvik::usb
