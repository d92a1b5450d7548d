// The simulator's side of the wire: whatever the PC sends, the virtual dongle and
// its I2C or LIN target decode it with their own code and answer within their time
// model. The flash window keeps its size; reads never return more than asked, and
// every request is answered with a bounded number of bytes. The input is a setup
// byte (bit 0 LIN, bit 1 a 5512, bit 2 answers in two transfers), then requests.
#include <cstdint>
#include <string>
#include <vector>

#include "link/Transport.h"
#include "platform/Clock.h"
#include "sim/Simulator.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"

namespace {
// Looks at the queue until it has stayed empty through two waits of this long: the
// longest answer (a page erase, a mass erase on its bus) has come by then.
constexpr uint32_t kQuietWaitMs = 400;
constexpr size_t kMostRequests = 512;
// One request is answered with a few bytes; a dongle that keeps answering is wrong.
constexpr int kMostReadsPerRequest = 1000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvik;
  fuzz::FuzzInput input(data, size);
  const uint8_t setup = input.Byte();
  VirtualClock clock;
  SimConfig config;
  config.variant = (setup & 1) ? SimVariant::kLin : SimVariant::kI2c;
  config.cpu = (setup & 2) ? SimCpu::k5512 : SimCpu::k5510;
  config.chunkedReplies = (setup & 4) != 0;
  config.clock = &clock;
  SimulatedDongle dongle(config);
  const size_t flashSize = dongle.Flash().size();
  FUZZ_CHECK(flashSize == SimFlashSize(config.variant, config.cpu));
  FUZZ_CHECK(dongle.OpenBySerial(kDongleSerial) == kFtOk);

  std::vector<uint8_t> answer;
  for (size_t request = 0; request < kMostRequests && !input.Empty(); ++request) {
    // Two bytes of length (up to 1023; a LIN write frame is 301), then the request.
    const size_t low = input.Byte();
    const size_t high = input.Byte() & 3u;
    const std::string bytes = input.Bytes(low | high << 8);
    uint32_t written = 0;
    dongle.Purge(kFtPurgeRx);
    dongle.Write(reinterpret_cast<const uint8_t*>(bytes.data()),
                 static_cast<uint32_t>(bytes.size()), &written);
    FUZZ_CHECK(written <= bytes.size());
    int reads = 0;
    for (int quiet = 0; quiet < 2;) {
      uint32_t queued = 0;
      if (dongle.GetQueueStatus(&queued) != kFtOk) break;
      if (queued == 0) {
        dongle.WaitForData(kQuietWaitMs);
        ++quiet;
        continue;
      }
      quiet = 0;
      FUZZ_CHECK(++reads <= kMostReadsPerRequest);
      answer.assign(queued, 0);
      uint32_t got = 0;
      if (dongle.Read(answer.data(), queued, &got) != kFtOk) break;
      FUZZ_CHECK(got <= queued);
    }
  }
  FUZZ_CHECK(dongle.Flash().size() == flashSize);
  dongle.Close();
  return 0;
}
