#include "link/DriverCalls.h"
#include "link/LinFrames.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
constexpr uint32_t kStatusFrameBytes = 9;
constexpr uint32_t kCpuLetterIndex = 1;

int FailWithBox() {
  ShowMessageBox(projectState.linkStatusText);
  return 0;
}
}  // namespace

int ReadLinStatus(uint8_t* status9) {
  ClearLinkTexts();
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return FailWithBox();
  // A bare header on the status-read frame: the dongle returns the target's response.
  const uint8_t header[] = {kLinTransferCommand, projectState.statusReadPid};
  if (!WriteRequest(sizeof header, header, link_texts::kCantSendDataFrame)) return FailWithBox();
  if (!CollectReply(status9, kStatusFrameBytes, ShortRead::kDropChunk)) return FailWithBox();
  // The frame's checksum is left to the callers that rely on the frame.
  projectState.cpuLetter = static_cast<char>(status9[kCpuLetterIndex]);
  return 1;
}

}  // namespace tolvik
