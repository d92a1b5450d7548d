#pragma once
#include <deque>
#include <memory>
#include <string>

#include "link/FtDevice.h"

struct ftdi_context;

namespace tolvik {

// The dongle through the open libftdi driver. libftdi has no "bytes waiting"
// call, so the device keeps a receive queue of its own, filled by reads that
// return after about one latency period when the line is idle.
class LibftdiDevice final : public FtDevice {
 public:
  // nullptr with `error` set when libusb cannot be initialised.
  static std::unique_ptr<LibftdiDevice> Create(std::string& error);
  ~LibftdiDevice() override;

  FtStatus OpenBySerial(const std::string& serial) override;
  FtStatus SetLatencyTimer(uint8_t milliseconds) override;
  FtStatus Purge(uint32_t mask) override;
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override;
  FtStatus GetQueueStatus(uint32_t* queued) override;
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override;
  FtStatus Close() override;
  void WaitForData(uint32_t maxWaitMs) override;

 private:
  struct ContextDeleter {
    void operator()(ftdi_context* context) const;
  };
  explicit LibftdiDevice(ftdi_context* context) : context_(context) {}

  // One IN transfer from the chip into the queue, its status bytes stripped: bytes
  // added (0 when the chip had nothing, or did not answer in time), or a libusb
  // error code.
  int FillQueue();
  // libftdi reports failed control and write transfers as a bare -1; a read
  // tells whether the device is gone or the transfer merely failed.
  FtStatus StatusOfFailedTransfer();
  void ReleaseStrayHandle();

  std::unique_ptr<ftdi_context, ContextDeleter> context_;
  bool open_ = false;
  // The chip's latency timer as last set: it bounds how long an IN transfer takes.
  uint8_t latencyTimerMs_ = 0;
  std::deque<uint8_t> received_;
};

}  // namespace tolvik
