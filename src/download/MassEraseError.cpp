/*
 * Builds the log line for a refused mass erase from the dongle's last stored reply.
 */
#include "download/MassEraseError.h"

#include "download/DownloadTexts.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {

std::string MassEraseErrorLine() {
  return Format(kTextMassEraseErrorFormat, projectState.lastDongleReply);
}

}  // namespace tolvik
