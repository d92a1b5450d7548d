#pragma once
#include <cstdint>

namespace tolvik::sim {

// The time model works in nanoseconds since the simulator was created.
inline constexpr uint64_t kNsPerUs = 1000;
inline constexpr uint64_t kNsPerMs = 1000 * kNsPerUs;

// USB full speed moves data in 1 ms frames: a request reaches the dongle on the
// frame after it was written, and an answer reaches the PC on a frame boundary.
inline constexpr uint64_t kUsbFrameNs = kNsPerMs;
// The USB chip holds short answers until its latency timer runs out. It powers up
// with 16 ms; the link sets 2 ms after opening.
inline constexpr uint8_t kPowerUpLatencyTimerMs = 16;

// I2C at 100 kHz, 9 bit times a byte (8 data bits and the acknowledge bit); every
// transfer also carries the target's address byte.
inline constexpr uint64_t kI2cBitNs = 10 * kNsPerUs;
inline constexpr uint32_t kI2cBitsPerByte = 9;
inline constexpr uint32_t kI2cAddressBytes = 1;

// LIN at 19,200 baud: a header (break, delimiter, sync and PID) is 34 bit times,
// every response byte 10 (start, 8 data bits, stop).
inline constexpr uint64_t kLinBaud = 19200;
inline constexpr uint32_t kLinHeaderBits = 34;
inline constexpr uint32_t kLinBitsPerByte = 10;

// A small ARM flash: 512-byte pages erased in about 20 ms each, the whole array in
// one go in about 300 ms, and programmed one halfword at a time in about 50 us.
inline constexpr uint64_t kPageEraseNs = 20 * kNsPerMs;
inline constexpr uint64_t kMassEraseNs = 300 * kNsPerMs;
inline constexpr uint64_t kProgramHalfwordNs = 50 * kNsPerUs;

// How long the dongle waits for a target that does not answer before it reports
// its own time-out (0x08).
inline constexpr uint64_t kDongleGiveUpNs = 50 * kNsPerMs;

inline constexpr uint64_t I2cBytesNs(uint64_t bytes) { return bytes * kI2cBitsPerByte * kI2cBitNs; }

inline constexpr uint64_t LinBitsNs(uint64_t bits) {
  return (bits * 1000000000ull + kLinBaud / 2) / kLinBaud;
}

// A LIN frame with `dataBytes` data bytes and its checksum byte.
inline constexpr uint64_t LinFrameBits(uint32_t dataBytes) {
  return kLinHeaderBits + (dataBytes + 1ull) * kLinBitsPerByte;
}

// Programming time of `count` bytes from `address`: every halfword touched.
inline constexpr uint64_t ProgramNs(uint32_t address, uint32_t count) {
  if (count == 0) return 0;
  uint64_t firstHalfword = address / 2;
  uint64_t lastHalfword = (uint64_t{address} + count - 1) / 2;
  return (lastHalfword - firstHalfword + 1) * kProgramHalfwordNs;
}

}  // namespace tolvik::sim
