#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

// Status codes of the USB driver calls, as the dongle's vendor driver numbers them.
using FtStatus = uint32_t;
inline constexpr FtStatus kFtOk = 0;
inline constexpr FtStatus kFtInvalidHandle = 1;
inline constexpr FtStatus kFtDeviceNotFound = 2;
inline constexpr FtStatus kFtDeviceNotOpened = 3;
inline constexpr FtStatus kFtIoError = 4;
inline constexpr FtStatus kFtInsufficientResources = 5;
inline constexpr FtStatus kFtInvalidParameter = 6;
inline constexpr FtStatus kFtInvalidBaudRate = 7;
inline constexpr FtStatus kFtDeviceNotOpenedForErase = 8;
inline constexpr FtStatus kFtDeviceNotOpenedForWrite = 9;
inline constexpr FtStatus kFtFailedToWriteDevice = 10;
inline constexpr FtStatus kFtEepromReadFailed = 11;
inline constexpr FtStatus kFtEepromWriteFailed = 12;
inline constexpr FtStatus kFtEepromEraseFailed = 13;
inline constexpr FtStatus kFtEepromNotPresent = 14;
inline constexpr FtStatus kFtEepromNotProgrammed = 15;
inline constexpr FtStatus kFtInvalidArgs = 16;
inline constexpr FtStatus kFtNotSupported = 17;

// Purge mask of the receive side; the transmit side is never purged.
inline constexpr uint32_t kFtPurgeRx = 1;

// The seven driver calls the link uses, plus a wait of our own so that no wait for
// the dongle spins a core. One object stands for one device handle; the backends
// (libftdi, the vendor library, the simulator) implement it.
class FtDevice {
 public:
  virtual ~FtDevice() = default;

  // Opens the device whose USB serial number is `serial`.
  virtual FtStatus OpenBySerial(const std::string& serial) = 0;
  virtual FtStatus SetLatencyTimer(uint8_t milliseconds) = 0;
  virtual FtStatus Purge(uint32_t mask) = 0;
  virtual FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) = 0;
  // Number of received bytes queued and waiting to be read.
  virtual FtStatus GetQueueStatus(uint32_t* queued) = 0;
  // Reads up to `length` bytes; callers only ask for what the queue reported.
  virtual FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) = 0;
  virtual FtStatus Close() = 0;

  // Returns when received bytes are queued or `maxWaitMs` has passed on the active
  // clock, whichever comes first. Never fails; callers check the queue afterwards.
  virtual void WaitForData(uint32_t maxWaitMs) = 0;
};

}  // namespace tolvik
