/*
 * Identifies a LIN target. It assigns the frame identifiers that differ from their defaults, then
 * assigns the secure-write identifier and sends the download command, awaiting an acknowledgement
 * for both. Finally it reads the status frame and checks its checksum and CPU letter. The status
 * read uses statusReadPid, so the assignments must come before it.
 */
#include "link/DriverCalls.h"
#include "link/LinFrames.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
// The identifiers the target uses until told otherwise.
constexpr uint8_t kDefaultStatusReadPid = 0x73;
constexpr uint8_t kDefaultDataWritePid = 0x32;
constexpr uint8_t kDefaultAddressWritePid = 0xB1;

struct Assignment {
  uint8_t messageId;
  // This points into projectState, so the identifier is read when the request is built.
  const uint8_t* pid;
  uint8_t defaultPid;
  const char* sendHeadline;
};

// A frame whose identifier differs from the target's default is assigned
// without awaiting an answer.
int AssignIfChanged(const Assignment& a) {
  if (*a.pid == a.defaultPid) return 1;
  const LinFrameMessage request = LinAssignRequest(a.messageId, *a.pid);
  if (!PurgeReceive(link_texts::kCantClearBuffersSrPid)) return 0;
  return WriteRequest(request.size(), request.data(), a.sendHeadline);
}

int CheckStatusFrame(const uint8_t* r) {
  // The check covers the status-read PID, which is not among the nine received bytes, plus data
  // bytes r[0] to r[7], while r[8] is the checksum. Example: a carry sum of 0x40 expects the
  // checksum 0xBF.
  uint8_t covered[9] = {projectState.statusReadPid};
  for (int i = 0; i < 8; ++i) covered[i + 1] = r[i];
  const uint8_t runningSum = LinCarrySum(covered, sizeof covered);
  const uint8_t expected = static_cast<uint8_t>(~runningSum);
  if (r[8] != expected) {
    ShowMessageBox(Format("Error: CRC get: %.2X  need: %.2X  calculated: %.2X", r[8], expected,
                          static_cast<uint8_t>(r[8] + runningSum)));
    projectState.linkStatusText = " CRC Error";
    return 0;
  }
  projectState.usbSpeedText = "19,2 KBaud";
  switch (r[1]) {
    case '0':
      projectState.linkStatusText = " 5510";
      projectState.largeFlash = 0;
      break;
    case '2':
      projectState.linkStatusText = " 5512";
      projectState.largeFlash = 1;
      break;
    // Any other letter leaves largeFlash as it was.
    default:
      projectState.linkStatusText = " unknown";
      break;
  }
  return 1;
}
}  // namespace

int IdentifyLinTarget() {
  const Assignment assignments[] = {
      {kAssignStatusRead, &projectState.statusReadPid, kDefaultStatusReadPid,
       "Can\xB4t send Status Read PID"},
      {kAssignDataWrite, &projectState.dataWritePid, kDefaultDataWritePid,
       "Can\xB4t send Data Write PID"},
      {kAssignAddressWrite, &projectState.addressWritePid, kDefaultAddressWritePid,
       "Can\xB4t send Address Write PID"},
  };
  for (const Assignment& a : assignments) {
    if (!AssignIfChanged(a)) return 0;
  }

  const LinFrameMessage secureWrite =
      LinAssignRequest(kAssignSecureWrite, projectState.secureWritePid);
  if (!SendLinAndAwaitAck(secureWrite.size(), secureWrite.data())) {
    // This overwrites the headline the exchange left; the detail text stays.
    projectState.linkStatusText = "Can\xB4t send Secure Write PID";
    return 0;
  }
  const LinFrameMessage download = LinDownloadCommand(projectState.secureWritePid);
  if (!SendLinAndAwaitAck(download.size(), download.data())) {
    projectState.linkStatusText = "Can\xB4t send Download Cmd";
    return 0;
  }
  uint8_t status[9] = {};
  if (!ReadLinStatus(status)) return 0;
  return CheckStatusFrame(status);
}

}  // namespace tolvik
