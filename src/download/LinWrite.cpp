/*
 * Programs the file frame by frame. NextRecordFrame groups records from `record` on, a write
 * command announces the frame's address and length, and BuildDataMessages sends the bytes as
 * checksummed blocks. Progress counts bytes against hexByteCount. A failed send aborts with false,
 * while a bad status only marks the run's checks as failed.
 */
#include "download/DownloadTexts.h"
#include "download/LinMessages.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "download/RecordFrames.h"
#include "download/UsbRequests.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

// Each frame of records goes out as a write command followed by its data blocks in
// one request.
bool LinWrite(LinRun& run) {
  DialogView& view = run.view;
  const ProjectState& s = projectState;
  AppendAndScroll(view, Format(kTextCountLineFormat, kTextProgramming,
                               static_cast<int>(s.hexByteCount), kTextBytes));
  view.SetProgressRange(0, static_cast<int>(s.hexByteCount));
  view.SetProgressPos(0);

  uint32_t bytesSent = 0;
  // The loop moves on by frame.NextRecord() and ends once the index reaches hexRecordCount.
  for (uint32_t record = 0; record < s.hexRecordCount;) {
    const RecordFrame frame = NextRecordFrame(record);
    const LinMessage command =
        BuildWriteMessage(frame.address, static_cast<uint32_t>(frame.data.size()));
    if (!SendLinRequest(command.size(), command.data())) {
      ShowMessageBox("   Could not send Write Command \n Download aborted.");
      LogFailure(view, "   Error in Write Command Sequence !");
      view.SetProgressPos(0);
      return false;
    }
    const std::vector<uint8_t> data = BuildDataMessages(frame.data);
    // Progress is set before the data is sent; frames of 16 and then 8 bytes show 16, then 24.
    bytesSent += static_cast<uint32_t>(frame.data.size());
    view.SetProgressPos(static_cast<int>(bytesSent));
    if (!SendLinRequest(static_cast<uint32_t>(data.size()), data.data())) {
      LogFailure(view, "   Communication-Error in Write Sequence !");
      view.SetProgressPos(0);
      return false;
    }
    run.NoteAccepted();
    // No status is requested while writing: this judges the last reply of the erase.
    if (CheckCommandStatus(run.reply[kStatusCommandByte], kStatusMaskWrite)) {
      AppendAndScroll(view, "Error during Write");
      // Writing goes on through the remaining frames; the caller looks at ChecksFailed afterwards.
      run.NoteCheckFailed();
    }
    record = frame.NextRecord();
  }
  // This line is logged even when a write status failed, because that case is carried only in
  // run.resultCode.
  AppendLogLine(view, kTextDownloadComplete);
  return true;
}

}  // namespace tolvik
