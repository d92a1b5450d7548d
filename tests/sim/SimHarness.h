#pragma once
#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "sim/Simulator.h"

namespace tolvik::simtest {

// The dongle's one-byte answers: carried out, refused.
inline const std::vector<uint8_t> kAck = {0x06};
inline const std::vector<uint8_t> kNak = {0x07};

inline SimConfig OnClock(SimConfig config, Clock* clock) {
  config.clock = clock;
  return config;
}

// A simulator on a test clock, opened as the link opens it, with the raw exchange a
// test needs: purge, write, then collect chunks until `expected` bytes arrived or
// `giveUpMs` passed on the clock.
struct SimHarness {
  explicit SimHarness(SimConfig config = {}) : device(OnClock(std::move(config), &clock)) {
    device.OpenBySerial("90477967");
    device.SetLatencyTimer(2);
  }

  std::vector<uint8_t> Transact(const std::vector<uint8_t>& request, uint32_t expected = 1,
                                uint32_t giveUpMs = 1000) {
    device.Purge(kFtPurgeRx);
    uint32_t written = 0;
    device.Write(request.data(), static_cast<uint32_t>(request.size()), &written);
    return Collect(expected, giveUpMs);
  }

  std::vector<uint8_t> Collect(uint32_t expected, uint32_t giveUpMs = 1000) {
    std::vector<uint8_t> reply;
    chunks.clear();
    uint64_t until = clock.NowMs() + giveUpMs;
    while (reply.size() < expected && clock.NowMs() < until) {
      device.WaitForData(static_cast<uint32_t>(until - clock.NowMs()));
      uint32_t queued = 0;
      if (device.GetQueueStatus(&queued) != kFtOk || queued == 0) continue;
      std::vector<uint8_t> chunk(queued);
      uint32_t got = 0;
      device.Read(chunk.data(), queued, &got);
      if (got == 0) clock.AdvanceMs(1);  // a read that brings nothing must not spin
      chunks.push_back(got);
      reply.insert(reply.end(), chunk.begin(), chunk.begin() + got);
    }
    return reply;
  }

  VirtualClock clock;
  SimulatedDongle device;
  std::vector<uint32_t> chunks;  // sizes of the reads of the last exchange
};

// The tests build their packets and frames with this arithmetic of their own.

// I2C download packet: 07 0E N command address(MSB first) data checksum.
inline std::vector<uint8_t> I2cPacket(uint8_t command, uint32_t address,
                                      const std::vector<uint8_t>& data) {
  std::vector<uint8_t> p = {0x07,
                            0x0E,
                            static_cast<uint8_t>(5 + data.size()),
                            command,
                            static_cast<uint8_t>(address >> 24),
                            static_cast<uint8_t>(address >> 16),
                            static_cast<uint8_t>(address >> 8),
                            static_cast<uint8_t>(address)};
  // push_back rather than insert: g++ 12 at -O2 warns wrongly about the insert.
  for (uint8_t b : data) p.push_back(b);
  uint8_t sum = 0;
  for (size_t i = 2; i < p.size(); ++i) sum = static_cast<uint8_t>(sum + p[i]);
  p.push_back(static_cast<uint8_t>(0x100 - sum));
  return p;
}

inline uint8_t RotateLeft3(uint8_t b) { return static_cast<uint8_t>((b << 3) | (b >> 5)); }

inline uint8_t LinCarrySumComplement(std::initializer_list<uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t b : bytes) {
    sum += b;
    if (sum > 255) sum -= 255;
  }
  return static_cast<uint8_t>(~sum);
}

// One LIN frame (PID, 8 data bytes, enhanced checksum) appended to `message`.
inline void AppendLinFrame(std::vector<uint8_t>& message, uint8_t pid, const uint8_t* d) {
  message.push_back(pid);
  message.insert(message.end(), d, d + 8);
  message.push_back(LinCarrySumComplement({pid, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]}));
}

// A command on the address-write frame (default PID 0xB1): letter, address and count
// least significant byte first, 0xFF.
inline std::vector<uint8_t> LinCommand(uint8_t letter, uint32_t address, uint16_t count,
                                       uint8_t pid = 0xB1) {
  uint8_t d[8] = {letter,
                  static_cast<uint8_t>(address),
                  static_cast<uint8_t>(address >> 8),
                  static_cast<uint8_t>(address >> 16),
                  static_cast<uint8_t>(address >> 24),
                  static_cast<uint8_t>(count),
                  static_cast<uint8_t>(count >> 8),
                  0xFF};
  std::vector<uint8_t> m = {0x06};
  AppendLinFrame(m, pid, d);
  return m;
}

// The data frames of a write (default data PID 0x32), the last one padded with 0xFF.
inline std::vector<uint8_t> LinData(const std::vector<uint8_t>& data, uint8_t pid = 0x32) {
  std::vector<uint8_t> m = {0x06};
  for (size_t i = 0; i < data.size(); i += 8) {
    uint8_t d[8];
    for (size_t k = 0; k < 8; ++k) d[k] = i + k < data.size() ? data[i + k] : 0xFF;
    AppendLinFrame(m, pid, d);
  }
  return m;
}

}  // namespace tolvik::simtest
