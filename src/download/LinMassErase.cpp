#include "download/DownloadTexts.h"
#include "download/LinMessages.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "download/MassEraseError.h"
#include "download/UsbRequests.h"
#include "image/ProgressSweep.h"
#include "link/LinFrames.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

constexpr double kSecondsPerMs = 0.001;

// The erase request and the target's first reply, which comes once the five-second
// sweep is over. Yields the milliseconds from the request to that reply; 0 when
// the request was not answered.
bool RequestMassErase(LinRun& run, uint32_t& elapsedMs) {
  elapsedMs = 0;
  if (!UsbPortChosen()) return false;
  const LinMessage request = BuildMassEraseMessage();
  const uint32_t startMs = ActiveClock().TickMs();
  if (!SendLinAndAwaitAck(request.size(), request.data())) {
    AppendLogLine(run.view, MassEraseErrorLine());
    return false;
  }
  AnimateProgress(run.view);
  // The content of this first reply is not judged; the second one carries the outcome.
  const int answered = ReadLinStatus(run.reply.data());
  elapsedMs = ActiveClock().TickMs() - startMs;
  return answered != 0;
}

// The second reply carries the erase's outcome. One that cannot be read is a bad
// reply, never a confirmation: the buffer may still hold the first reply.
void JudgeMassEraseReply(LinRun& run) {
  const bool read = ReadLinStatus(run.reply.data()) != 0;
  run.view.SetProgressPos(0);
  if (read && StatusReplyValid(run.reply.data())) {
    run.resultCode = 1;
    run.success = 1;
  } else {
    const uint8_t got = run.reply[kStatusChecksumByte];
    const uint8_t sum = StatusReplySum(run.reply.data());
    AppendLogLine(run.view, Format("Error: CRC get: %.2X  need: %.2X  calculated: %.2X", got,
                                   static_cast<uint8_t>(~sum), static_cast<uint8_t>(got + sum)));
    projectState.linkStatusText = " CRC Error";
    run.NoteCheckFailed();
    run.success = 0;
  }
  // A target that reports the erase as failed has not erased: the run goes on (the
  // verify will see it), but it can no longer end as a success of the erase alone.
  if (CheckCommandStatus(run.reply[kStatusCommandByte], kStatusMaskErase)) {
    AppendAndScroll(run.view, "Error during Erase");
    run.success = 0;
  }
}

}  // namespace

bool LinMassErase(LinRun& run) {
  AppendAndScroll(run.view, kTextMassErasing);
  run.view.Repaint();
  uint32_t elapsedMs = 0;
  const bool erased = RequestMassErase(run, elapsedMs);
  AppendLogLine(run.view, Format("   Time to Erase: %.3f s", elapsedMs * kSecondsPerMs));
  if (!erased) {
    AppendLogLine(run.view, MassEraseErrorLine());
    run.view.SetProgressPos(0);
    return false;
  }
  JudgeMassEraseReply(run);
  return true;
}

}  // namespace tolvik
