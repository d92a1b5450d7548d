#include "download/LinMessages.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "download/UsbRequests.h"
#include "image/ImageChecksum.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

constexpr const char* kTextChecksumSequenceError = "   Error in Writing Checksum Sequence !";

bool SendOrReport(LinRun& run, const LinMessage& request, const char* box) {
  if (SendLinRequest(request.size(), request.data())) return true;
  ShowMessageBox(box);
  LogFailure(run.view, kTextChecksumSequenceError);
  run.view.SetProgressPos(0);
  return false;
}

}  // namespace

// The verified image gets its checksum word at 0x14; page 0, which holds it, is
// verified once more so that the word is known to be in the flash.
bool LinWriteChecksumWord(LinRun& run) {
  AppendAndScroll(run.view, "   Verify Complete, writing Checksum.");
  const uint32_t word = ApplyImageChecksum();
  if (!SendOrReport(run, BuildWriteMessage(kChecksumWordAddress, kChecksumWriteBytes),
                    "   Could not send Write Command \n Download aborted.")) {
    return false;
  }
  if (!SendOrReport(run, BuildChecksumWordMessage(word),
                    "   Could not write CRC \n Download aborted.")) {
    return false;
  }
  const uint32_t need = PageSum(0);
  if (!SendOrReport(run, BuildPageVerifyMessage(0), "   Could not verify Page 0")) return false;
  uint32_t got = 0;
  if (ReadPageChecksum(got) && got == need) {
    run.success = 1;
    AppendAndScroll(run.view, "   Writing Checksum ok");
  } else {
    run.success = 0;
    LogPageSumMismatch(run.view, 0, got, need);
  }
  return true;
}

}  // namespace tolvik
