/*
 * Forwards each host OUT transfer to the virtual dongle under one lock, counts it, and turns a
 * non-empty answer into a serial arrival timed by the exchange schedule.
 */
#include "usb/DongleLine.h"

namespace tolvik::usb {

DongleLine::DongleLine(const SimConfig& config) : startNs_(ChipNowNs()), dongle_(config) {}

std::optional<SerialArrival> DongleLine::FromHost(const uint8_t* data, size_t length,
                                                  uint64_t nowNs) {
  std::lock_guard lock(mutex_);
  ++requests_;
  const sim::Exchange e = dongle_.Handle(data, static_cast<uint32_t>(length));
  // The schedule works in time since construction, so the chip's absolute now is shifted down by
  // startNs_ and the answer time shifted back up.
  const uint64_t atNs = startNs_ + schedule_.AnswerAtChipNs(nowNs - startNs_, e);
  if (e.answer.empty()) return std::nullopt;
  return SerialArrival{atNs, e.answer};
}

std::vector<uint8_t> DongleLine::Flash() const {
  std::lock_guard lock(mutex_);
  return dongle_.Flash().Bytes();
}

uint32_t DongleLine::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace tolvik::usb
