#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "link/FtDevice.h"

namespace tolvik::testing {

// Passes every driver call on to the simulator and keeps the bytes of each request
// written, so a test can see how the download framed its data. It can also make
// the LIN target report a failed command: the status frame answering a chosen
// request then carries `status` in byte 2, with a checksum that fits.
class RecordingDevice final : public FtDevice {
 public:
  explicit RecordingDevice(FtDevice& inner) : inner_(inner) {}

  FtStatus OpenBySerial(const std::string& serial) override { return inner_.OpenBySerial(serial); }
  FtStatus SetLatencyTimer(uint8_t ms) override { return inner_.SetLatencyTimer(ms); }
  FtStatus Purge(uint32_t mask) override { return inner_.Purge(mask); }
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override {
    requests.emplace_back(data, data + length);
    if (requests.size() == statusRequest_ && length == 2) {
      patchPos_ = 0;
      patchSum_ = data[1];  // the status-read PID is the first addend
    }
    return inner_.Write(data, length, written);
  }
  FtStatus GetQueueStatus(uint32_t* queued) override { return inner_.GetQueueStatus(queued); }
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override {
    const FtStatus status = inner_.Read(buffer, length, got);
    for (uint32_t i = 0; status == kFtOk && i < *got && patchPos_ < kStatusFrameBytes; ++i) {
      if (patchPos_ == 2) buffer[i] = failedStatus_;
      if (patchPos_ == 8) {
        buffer[i] = static_cast<uint8_t>(~patchSum_);
      } else {
        patchSum_ += buffer[i];
        if (patchSum_ > 255) patchSum_ -= 255;
      }
      ++patchPos_;
    }
    return status;
  }
  FtStatus Close() override { return inner_.Close(); }
  void WaitForData(uint32_t maxWaitMs) override { inner_.WaitForData(maxWaitMs); }

  // Requests that begin with `first` and `second` (e.g. 0x06 and a PID, or 07 0E).
  std::vector<std::vector<uint8_t>> RequestsStartingWith(uint8_t first, uint8_t second) const {
    std::vector<std::vector<uint8_t>> found;
    for (const auto& r : requests) {
      if (r.size() >= 2 && r[0] == first && r[1] == second) found.push_back(r);
    }
    return found;
  }

  // The status header that is the `request`-th request recorded (from 1) is
  // answered with command status `status`.
  void ReportStatusAt(uint32_t request, uint8_t status) {
    statusRequest_ = request;
    failedStatus_ = status;
  }

  std::vector<std::vector<uint8_t>> requests;

 private:
  static constexpr uint32_t kStatusFrameBytes = 9;
  FtDevice& inner_;
  size_t statusRequest_ = 0;
  uint8_t failedStatus_ = 0;
  uint32_t patchPos_ = kStatusFrameBytes;
  uint32_t patchSum_ = 0;
};

}  // namespace tolvik::testing
