#include "link/DongleDetection.h"

#include "link/DriverCalls.h"
#include "link/I2cPackets.h"
#include "link/LateAnswer.h"
#include "link/LinFrames.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
// The dongle's requests: the initialisation byte asks which bus it serves, the
// revision request fetches one of its two 30-character texts.
constexpr uint8_t kInitRequest = 0x02;
constexpr uint8_t kRevisionRequest = 0x03;
constexpr uint32_t kRevisionTextBytes = 30;

// Answers to the initialisation byte.
constexpr uint8_t kLinDongle = 0x04;
constexpr uint8_t kI2cDongle = 0x06;
constexpr uint8_t kDongleFault = 0x07;

// Latency timer of the USB chip: the answer latency sets the pace of a download.
constexpr uint8_t kLatencyTimerMs = 2;

int FailAndGiveUpHandle(const char* headline, FtStatus status) {
  SetDriverFailure(headline, status);
  // A handle that was opened but could not be set up is closed at once, so the
  // next Start opens a fresh one instead of leaving this one behind.
  driver::DropHandle();
  return 0;
}

int OpenAndSetUp() {
  // A handle still held while `dongleOpen` is clear belongs to nobody: give it
  // up before opening again.
  if (driver::HandleOpen()) driver::DropHandle();
  FtStatus status = driver::Open(DongleSerial());
  if (status != kFtOk) {
    SetDriverFailure(link_texts::kCantFindDongle, status);
    return 0;
  }
  status = driver::SetLatencyTimer(kLatencyTimerMs);
  if (status != kFtOk) return FailAndGiveUpHandle(link_texts::kCantSetLatency, status);
  status = driver::Purge(kFtPurgeRx);
  if (status != kFtOk) return FailAndGiveUpHandle(link_texts::kCantClearBuffers, status);
  // A dongle opened afresh owes no answer to a request of the handle before.
  ForgetUnreadAnswer();
  projectState.dongleOpen = 1;
  return 1;
}

int JudgeDongleKind(uint8_t answer) {
  const bool lin = projectState.linVariant != 0;
  if (answer == kLinDongle && !lin) {
    SetLinkFailure(link_texts::kDetectLinDongle, "Change Dongle");
    return 0;
  }
  if (answer == kI2cDongle && lin) {
    SetLinkFailure(link_texts::kDetectI2cDongle, "Change Dongle");
    return 0;
  }
  if (answer == kDongleFault) {
    SetLinkFailure("Dongle not Ok", "No answer from Dongle");
    return 0;
  }
  if (answer != kLinDongle && answer != kI2cDongle) {
    SetLinkFailure("Data Frame Error", "Timeout");
    return 0;
  }
  projectState.linkStatusText = "Dongle Ok";
  projectState.dongleOk = 1;
  return 1;
}
}  // namespace

int DetectDongle() {
  const WaitsEndOnStop askingOnly;
  ClearLinkTexts();
  // The dongle is opened once; later Starts only purge and ask again, unless the
  // dongle was lost in between and its handle given up.
  if (!projectState.dongleOpen && !OpenAndSetUp()) return 0;
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return 0;
  if (!WriteRequest(1, &kInitRequest, link_texts::kCantSendIniData)) return 0;
  uint8_t answer = 0;
  if (!AwaitAnswerByte(answer)) return 0;
  return JudgeDongleKind(answer);
}

int ConnectDongle() {
  const WaitsEndOnStop askingOnly;
  if (!DetectDongle()) return 0;
  return projectState.linVariant == 0 ? IdentifyI2cTarget() : IdentifyLinTarget();
}

int ReadDongleText(uint8_t selector, std::string& out) {
  const WaitsEndOnStop askingOnly;
  // The caller hands in at least 30 characters; never write past a shorter text.
  if (out.size() < kRevisionTextBytes) out.resize(kRevisionTextBytes, ' ');
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return 0;
  const uint8_t request[] = {kRevisionRequest, selector};
  if (!WriteRequest(sizeof request, request, link_texts::kCantSendData)) return 0;
  return CollectReply(reinterpret_cast<uint8_t*>(out.data()), kRevisionTextBytes, ShortRead::kFail);
}

}  // namespace tolvik
