/*
 * Sends the command that starts the loaded program: the I2C run packet with the application-area
 * address, or, on the LIN variant, the restart frame with the project's secure-write PID. The
 * receive side is purged first, so a byte owed to an earlier request is not taken as this answer.
 * One answer byte then decides the outcome.
 */
#include "link/RunCommand.h"

#include <vector>

#include "link/DriverCalls.h"
#include "link/I2cPackets.h"
#include "link/LinFrames.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
// The I2C run packet starts the program at the start of the application area.
constexpr uint32_t kRunAddress = 0x00080000;
}  // namespace

int SendRunCommand() {
  const bool lin = projectState.linVariant != 0;
  const std::vector<uint8_t> runPacket = BuildI2cPacket(kI2cRun, kRunAddress, nullptr, 0);
  const LinFrameMessage restart = LinRestartFrame(projectState.secureWritePid);

  ClearLinkTexts();
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return 0;
  const bool written =
      lin ? WriteRequest(restart.size(), restart.data(), link_texts::kCantSendRunCommand)
          : WriteRequest(runPacket.size(), runPacket.data(), link_texts::kCantSendRunCommand);
  if (!written) return 0;
  uint8_t answer = 0;
  if (!AwaitAnswerByte(answer)) return 0;

  if (answer == kAnswerAck) {
    projectState.linkStatusText = lin ? "Kernel restart" : "ARM running ...";
    return 1;
  }
  if (answer == kAnswerNoAck) {
    SetLinkFailure(lin ? "Restart Command Error" : "RUN Command Error",
                   "No acknowledge for Command");
    return 0;
  }
  // Any byte other than acknowledge or non-acknowledge, kAnswerDongleTimeout among them, is
  // reported as a timeout.
  SetLinkFailure("Communication Error", "Timeout");
  return 0;
}

}  // namespace tolvik
