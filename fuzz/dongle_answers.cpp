// The dongle's answers as the link reads them: the answer to the initialisation
// byte, the I2C identity text, the LIN acknowledgements and status frame, the two
// revision texts; all through the reply collector and the answer wait. Every wait
// ends within the answer time limit; an identity taken over is at most 24 bytes, a
// LIN target taken over has a flash size.
#include <cstdint>
#include <string>

#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "support/AnswerDevice.h"
#include "support/FuzzCheck.h"

namespace {
constexpr uint32_t kAnswerTimeoutMs = 1000;
// Every request's wait ends at the limit; a connect and two texts are a dozen
// requests at most.
constexpr uint64_t kMostVirtualMs = 20 * kAnswerTimeoutMs;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvik;
  fuzz::FuzzInput input(data, size);
  const uint8_t setup = input.Byte();
  VirtualClock clock;
  SetActiveClock(&clock);
  fuzz::AnswerDevice device(input, clock);
  SetDongleDevice(&device);
  SetAnswerTimeoutMs(kAnswerTimeoutMs);
  SetMessageBoxSink({});

  ProjectState& s = projectState;
  s.linkStatusText.clear();
  s.linkDetailText.clear();
  s.dongleOpen = 0;
  s.dongleOk = 0;
  s.cpuLetter = 'x';
  s.linVariant = (setup & 1) ? kLinVariant : kI2cVariant;
  s.largeFlash = 7;  // neither size: only the status frame may set it
  // The target's default identifiers, or others that must be assigned first.
  const bool assign = (setup & 2) != 0;
  s.secureWritePid = 0xF0;
  s.statusReadPid = assign ? 0x73 ^ 0x40 : 0x73;
  s.dataWritePid = assign ? 0x32 ^ 0x40 : 0x32;
  s.addressWritePid = assign ? 0xB1 ^ 0x40 : 0xB1;

  if (ConnectDongle()) {
    if (s.linVariant == kI2cVariant) {
      FUZZ_CHECK(!s.linkStatusText.empty() && s.linkStatusText.size() <= 24);
    } else if (s.cpuLetter == '0' || s.cpuLetter == '2') {
      FUZZ_CHECK(s.largeFlash == (s.cpuLetter == '2' ? 1 : 0));
    }
  }
  std::string text(30, ' ');
  ReadDongleText(1, text);
  FUZZ_CHECK(text.size() == 30);
  ReadDongleText(2, text);
  FUZZ_CHECK(text.size() == 30);
  CloseDongle();
  FUZZ_CHECK(clock.NowMs() <= kMostVirtualMs);

  SetDongleDevice(nullptr);
  SetActiveClock(nullptr);
  return 0;
}
