// Modelled time of long runs of download exchanges against the time their bytes
// spend on the bus alone: how much the USB latency, the dongle and the flash add.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Clock.h"
#include "sim/Simulator.h"

namespace {

using tolvik::SimConfig;
using tolvik::SimulatedDongle;
using tolvik::SimVariant;
using tolvik::VirtualClock;
using Bytes = std::vector<uint8_t>;

// Each iteration runs 1000 exchanges. For LIN, each exchange is a command plus its data.
constexpr int kExchanges = 1000;
constexpr uint32_t kRecordBytes = 240;  // 15 records of 16 bytes

// Purge, write, and wait for the one-byte answer as the link does.
uint8_t Exchange(SimulatedDongle& device, const Bytes& request) {
  // count is reused for the bytes written, the bytes queued and the bytes read.
  uint32_t count = 0;
  // The purge drops any stale answer, so the byte read belongs to this request.
  device.Purge(tolvik::kFtPurgeRx);
  device.Write(request.data(), static_cast<uint32_t>(request.size()), &count);
  // The loop polls at most 10000 times, waiting 10 ms between looks. The read follows either way,
  // and callers count anything but 0x06 as refused.
  for (int polls = 0; polls < 10000; ++polls) {
    device.WaitForData(10);
    device.GetQueueStatus(&count);
    if (count > 0) break;
  }
  uint8_t answer = 0;
  device.Read(&answer, 1, &count);
  return answer;
}

// The length byte 245 counts 'W', the 0, the three big-endian address bytes and the 240 data
// bytes. The checksum starts at that length byte and makes the covered bytes sum to 0 modulo 256.
Bytes I2cWritePacket(uint32_t address) {
  Bytes p = {0x07,
             0x0E,
             static_cast<uint8_t>(5 + kRecordBytes),
             'W',
             0,
             static_cast<uint8_t>(address >> 16),
             static_cast<uint8_t>(address >> 8),
             static_cast<uint8_t>(address)};
  for (uint32_t i = 0; i < kRecordBytes; ++i) p.push_back(static_cast<uint8_t>(i));
  uint8_t sum = 0;
  for (size_t i = 2; i < p.size(); ++i) sum = static_cast<uint8_t>(sum + p[i]);
  p.push_back(static_cast<uint8_t>(0x100 - sum));
  return p;
}

// The checksum covers the identifier and the 8 bytes, folding any carry back in. For example, 0xB1
// (177) plus 'W' (87) gives 264, which folds to 9. The running sum is inverted at the end.
void AppendLinFrame(Bytes& m, uint8_t pid, const uint8_t* d) {
  unsigned sum = pid;
  m.push_back(pid);
  for (int i = 0; i < 8; ++i) {
    m.push_back(d[i]);
    sum += d[i];
    if (sum > 255) sum -= 255;
  }
  m.push_back(static_cast<uint8_t>(~sum));
}

// The address goes little-endian in bytes 1 to 3, and the record length goes in byte 5.
Bytes LinWriteCommand(uint32_t address) {
  const uint8_t d[8] = {'W',
                        static_cast<uint8_t>(address),
                        static_cast<uint8_t>(address >> 8),
                        static_cast<uint8_t>(address >> 16),
                        0,
                        kRecordBytes,
                        0,
                        0xFF};
  Bytes m = {0x06};
  AppendLinFrame(m, 0xB1, d);
  return m;
}

// The 30 frames of 8 bytes make up the 240 bytes. The last byte of each frame is its index.
Bytes LinDataFrames() {
  Bytes m = {0x06};
  for (uint32_t i = 0; i < kRecordBytes / 8; ++i) {
    const uint8_t d[8] = {1, 2, 3, 4, 5, 6, 7, static_cast<uint8_t>(i)};
    AppendLinFrame(m, 0x32, d);
  }
  return m;
}

// Each iteration overwrites the counters, so they report the last run. refused counts answers
// other than 0x06.
void Report(benchmark::State& state, const SimulatedDongle& device, int failures) {
  state.counters["modeled_s"] = device.ModeledSeconds();
  state.counters["bus_only_s"] = device.BusOnlySeconds();
  state.counters["ratio"] = device.ModeledSeconds() / device.BusOnlySeconds();
  state.counters["refused"] = failures;
}

void BM_I2cWriteExchanges(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh clock and dongle make the modelled time cover this iteration only.
    VirtualClock clock;
    SimConfig config;
    config.clock = &clock;
    SimulatedDongle device(config);
    device.OpenBySerial("90477967");
    device.SetLatencyTimer(2);
    int failures = 0;
    // windowSteps is 0xF000 / 240, which is 256. Addresses wrap back to 0 at i = 256, and the
    // highest record ends at 255 × 240 + 239, which is 0xEFFF.
    const uint32_t windowSteps = 0xF000 / kRecordBytes;
    for (int i = 0; i < kExchanges; ++i) {
      Bytes packet = I2cWritePacket(i % windowSteps * kRecordBytes);
      failures += Exchange(device, packet) != 0x06;
    }
    Report(state, device, failures);
  }
}
BENCHMARK(BM_I2cWriteExchanges)->Unit(benchmark::kMillisecond);

// Each 30-frame data exchange follows its write command, which the target needs;
// the figures cover both.
void BM_LinDataExchanges(benchmark::State& state) {
  for (auto _ : state) {
    VirtualClock clock;
    SimConfig config;
    config.clock = &clock;
    config.variant = SimVariant::kLin;
    SimulatedDongle device(config);
    device.OpenBySerial("90477967");
    device.SetLatencyTimer(2);
    int failures = 0;
    const uint32_t windowSteps = 0xF000 / kRecordBytes;
    Bytes data = LinDataFrames();
    for (int i = 0; i < kExchanges; ++i) {
      // Both answers of a pair are counted, so refused can reach 2000.
      failures +=
          Exchange(device, LinWriteCommand(0x80000 + i % windowSteps * kRecordBytes)) != 0x06;
      failures += Exchange(device, data) != 0x06;
    }
    Report(state, device, failures);
  }
}
BENCHMARK(BM_LinDataExchanges)->Unit(benchmark::kMillisecond);

}  // namespace
