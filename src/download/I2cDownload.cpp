#include "download/I2cDownload.h"

#include "download/DownloadTexts.h"
#include "download/FileCheck.h"
#include "download/I2cDownloadPackets.h"
#include "download/LogLines.h"
#include "download/MassEraseError.h"
#include "download/RecordFrames.h"
#include "download/StoppedErase.h"
#include "download/UsbRequests.h"
#include "image/ProgressSweep.h"
#include "link/Transport.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

constexpr const char* kTextClickRun = "   Click Run to run program.";
// With Program and Verify off and no mass erase, a Flash sends nothing at all: the
// log must not read like a finished download.
constexpr const char* kTextNothingDone =
    "   Nothing programmed or verified: Program and Verify are both off.";

}  // namespace

// One erase-all packet; the target answers once it has erased, after the sweep.
bool I2cMassErase(DialogView& view) {
  AppendAndScroll(view, kTextMassErasing);
  view.Repaint();  // the sweep below does not let the window repaint
  bool erased = false;
  if (UsbPortChosen()) {
    const std::vector<uint8_t> packet = BuildI2cEraseAllPacket();
    if (SendNoWait(static_cast<uint32_t>(packet.size()), packet.data())) {
      AnimateProgress(view);
      erased = AwaitAck() == 1;
    } else {
      AppendLogLine(view, MassEraseErrorLine());
    }
  }
  if (!erased) {
    AppendLogLine(view, MassEraseErrorLine());
    view.SetProgressPos(0);
  }
  return erased;
}

namespace {

// One erase packet for each page the file uses, in ascending order: pages the file
// does not touch keep what they hold.
bool ErasePagesInUse(DialogView& view) {
  const int usedPages = static_cast<int>(projectState.usedPageCount);
  AppendAndScroll(view, Format(kTextErasingPagesFormat, usedPages));
  view.SetProgressRange(0, usedPages);
  view.SetProgressPos(0);
  int erased = 0;
  for (uint32_t page = 0; page < kPageMapEntries; ++page) {
    if (projectState.PageMap[page] == 0) continue;
    view.SetProgressPos(++erased);
    const std::vector<uint8_t> packet = BuildI2cErasePagePacket(page);
    if (!SendI2cRequest(static_cast<uint32_t>(packet.size()), packet.data())) {
      LogFailure(view, kTextEraseSequenceError);
      view.SetProgressPos(0);
      return false;
    }
  }
  return true;
}

enum class FramePass { kWrite, kVerify };

void ReportFailedFrame(DialogView& view, FramePass pass, const RecordFrame& frame) {
  if (pass == FramePass::kWrite) {
    ShowMessageBox(Format("   Error at 0x%lx - 0x%lx \n Download aborted.",
                          static_cast<unsigned long>(frame.lastRecordAddress),
                          static_cast<unsigned long>(frame.EndAddress())));
    LogFailure(view, "   Error in Write Sequence !");
  } else {
    AppendLogLine(view, Format("   Error at %.4X -  %.4X Verify aborted.", frame.lastRecordAddress,
                               frame.EndAddress()));
    LogFailure(view, kTextVerifySequenceError);
  }
}

// Sends every record once, in frames of contiguous records. The first packet the
// target does not accept ends the pass; `failed` then holds its frame.
bool SendAllFrames(DialogView& view, FramePass pass, RecordFrame* failed = nullptr) {
  const ProjectState& s = projectState;
  view.SetProgressRange(0, static_cast<int>(s.hexByteCount));
  view.SetProgressPos(0);
  uint32_t bytesSent = 0;
  for (uint32_t record = 0; record < s.hexRecordCount;) {
    const RecordFrame frame = NextRecordFrame(record);
    const std::vector<uint8_t> packet = pass == FramePass::kWrite
                                            ? BuildI2cWritePacket(frame.address, frame.data)
                                            : BuildI2cVerifyPacket(frame.address, frame.data);
    bytesSent += static_cast<uint32_t>(frame.data.size());
    view.SetProgressPos(static_cast<int>(bytesSent));
    if (!SendI2cRequest(static_cast<uint32_t>(packet.size()), packet.data())) {
      if (failed) *failed = frame;
      ReportFailedFrame(view, pass, frame);
      view.SetProgressPos(0);
      return false;
    }
    record = frame.NextRecord();
  }
  return true;
}

int SuccessfulEnding(DialogView& view, int result) {
  view.SetProgressPos(0);
  for (int id : {kIdStart, kIdRun, kIdConfigure}) view.EnableControl(id, true);
  return result;
}

std::string CountLine(const char* headline) {
  return Format(kTextCountLineFormat, headline, static_cast<int>(projectState.hexByteCount),
                kTextBytes);
}

}  // namespace

bool I2cVerifyPass(DialogView& view, RecordFrame& failed) {
  AppendAndScroll(view, CountLine(kTextVerifying));
  if (!SendAllFrames(view, FramePass::kVerify, &failed)) return false;
  AppendLogLine(view, kTextVerifyComplete);
  return true;
}

int RunI2cDownload(DialogView& view) {
  const ProjectState& s = projectState;
  int result = 0;

  // A file that cannot be downloaded faithfully is refused before the first erase.
  const FileVerdict file = LoadFileForDownload(kI2cVariant);
  if (!file.accepted) {
    LogRefusedFile(view, file);
    return SuccessfulEnding(view, result);
  }

  const bool massErase = s.massEraseEnabled == 1;
  if (massErase) {
    if (!I2cMassErase(view)) return 0;
    if (StoppedDuringMassErase(view)) return 0;
    result = 1;
  }
  view.SetProgressPos(0);
  if (massErase && s.programEnabled != 1 && s.verifyEnabled != 1) {
    AppendLogLine(view, kTextMassErasingOk);
    return result;
  }
  view.SetProgressStep(1);
  view.SetProgressPos(1);

  if (s.programEnabled == 1) {
    AppendLogLine(view, kTextProgramm);
    if (!massErase && !ErasePagesInUse(view)) return 0;
    AppendAndScroll(view, CountLine(kTextProgramming));
    if (!SendAllFrames(view, FramePass::kWrite)) return 0;
    result = 1;
    view.SetProgressPos(0);
    AppendLogLine(view, kTextDownloadComplete);
  }

  if (s.verifyEnabled != 1) {
    AppendAndScroll(view, s.programEnabled == 1 ? kTextClickRun : kTextNothingDone);
    view.SetProgressPos(0);
    return result;
  }
  RecordFrame failed;
  if (!I2cVerifyPass(view, failed)) return 0;
  AppendAndScroll(view, kTextClickRun);
  return SuccessfulEnding(view, 1);
}

}  // namespace tolvik
