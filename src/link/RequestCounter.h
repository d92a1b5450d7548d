#pragma once
#include <cstdint>
#include <string>

#include "link/FtDevice.h"

namespace tolvik {

// Passes every call on to the dongle's device and counts the requests written to
// it (each Write call is one request, as the fault plan numbers them) and their
// bytes, so a flash can say what each of its phases sent.
class RequestCounter final : public FtDevice {
 public:
  explicit RequestCounter(FtDevice& counted) : counted_(counted) {}

  uint32_t Requests() const { return requests_; }
  uint64_t Bytes() const { return bytes_; }

  FtStatus OpenBySerial(const std::string& serial) override {
    return counted_.OpenBySerial(serial);
  }
  FtStatus SetLatencyTimer(uint8_t milliseconds) override {
    return counted_.SetLatencyTimer(milliseconds);
  }
  FtStatus Purge(uint32_t mask) override { return counted_.Purge(mask); }
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override {
    ++requests_;
    bytes_ += length;
    return counted_.Write(data, length, written);
  }
  FtStatus GetQueueStatus(uint32_t* queued) override { return counted_.GetQueueStatus(queued); }
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override {
    return counted_.Read(buffer, length, got);
  }
  FtStatus Close() override { return counted_.Close(); }
  void WaitForData(uint32_t maxWaitMs) override { counted_.WaitForData(maxWaitMs); }

 private:
  FtDevice& counted_;
  uint32_t requests_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace tolvik
