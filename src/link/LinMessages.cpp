#include "link/LinFrames.h"

namespace tolvik {

namespace {
// Node configuration: all nodes, a single frame of six bytes, service "assign
// frame identifier", supplier 0x003A (least significant byte first).
constexpr uint8_t kNadAllNodes = 0x7F;
constexpr uint8_t kPciSingleFrame6 = 0x06;
constexpr uint8_t kSidAssignFrameId = 0xB1;
constexpr uint8_t kSupplierIdLow = 0x3A;
constexpr uint8_t kSupplierIdHigh = 0x00;

// Mode commands on the secure-write frame.
constexpr uint8_t kDownloadCommandLetter = 0x4C;  // 'L'
constexpr uint8_t kDownloadCommandKey = 0x42;     // 'B'
constexpr uint8_t kRestartLetter = 0x52;          // 'R'
constexpr uint8_t kRestartKey = 0xBD;

LinFrameMessage SecureWriteCommand(uint8_t pid, uint8_t letter, uint8_t key) {
  LinFrameMessage m = {
      kLinTransferCommand, pid, letter, 0xFF, key, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  m[10] = LinEnhancedChecksum(m.data());
  return m;
}
}  // namespace

LinFrameMessage LinAssignRequest(uint8_t messageId, uint8_t newPid) {
  LinFrameMessage m = {kLinTransferCommand,
                       kLinMasterRequestPid,
                       kNadAllNodes,
                       kPciSingleFrame6,
                       kSidAssignFrameId,
                       kSupplierIdLow,
                       kSupplierIdHigh,
                       messageId,
                       0x00,
                       newPid,
                       0};
  // The master request frame carries the classic checksum, over the data only.
  m[10] = LinClassicChecksum(m.data());
  return m;
}

LinFrameMessage LinDownloadCommand(uint8_t secureWritePid) {
  return SecureWriteCommand(secureWritePid, kDownloadCommandLetter, kDownloadCommandKey);
}

LinFrameMessage LinRestartFrame(uint8_t secureWritePid) {
  return SecureWriteCommand(secureWritePid, kRestartLetter, kRestartKey);
}

}  // namespace tolvik
