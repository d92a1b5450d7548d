#include <cstring>

#include "link/DriverCalls.h"
#include "link/I2cPackets.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
constexpr uint8_t kIdentifyRequest = 0x08;
constexpr uint32_t kIdentityBytes = 24;
// The dongle needs a moment to fetch the identity text from the target; the
// reader pauses this long before each polling pass.
constexpr uint32_t kIdentifyPauseMs = 50;

// The reply overwrites this position by position; what stays visible shows
// which characters never arrived.
constexpr char kIdentityPlaceholder[] = "abcdefghijklmnoprstuvwxy";
static_assert(sizeof kIdentityPlaceholder - 1 == kIdentityBytes);

// In place of the text the dongle may send its own status byte.
int JudgeFirstChunk(const uint8_t* chunk, uint32_t /*count*/) {
  if (chunk[0] == kAnswerDongleTimeout) {
    SetLinkFailure("Timeout", "No response");
    return 0;
  }
  if (chunk[0] == kAnswerNoAck) {
    SetLinkFailure("No Acknowlegde", "No response");
    return 0;
  }
  return 1;
}
}  // namespace

int IdentifyI2cTarget() {
  uint8_t identity[kIdentityBytes];
  std::memcpy(identity, kIdentityPlaceholder, kIdentityBytes);
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return 0;
  if (!WriteRequest(1, &kIdentifyRequest, link_texts::kCantSendData)) return 0;
  if (!CollectReply(identity, kIdentityBytes, ShortRead::kFail, kIdentifyPauseMs,
                    JudgeFirstChunk)) {
    return 0;
  }
  // A first byte 0 means the dongle has no I2C target on its bus; the headline
  // keeps the "Dongle Ok" of the detection.
  if (identity[0] == 0x00) {
    ShowMessageBox("Please connect Dongle to I2C");
    return 0;
  }
  identity[22] = ' ';
  identity[23] = ' ';
  // The identity is a text: it ends at its first zero byte, if it has one.
  const char* text = reinterpret_cast<const char*>(identity);
  projectState.linkStatusText.assign(text, strnlen(text, kIdentityBytes));
  projectState.usbSpeedText = "100 KBaud";
  return 1;
}

}  // namespace tolvik
