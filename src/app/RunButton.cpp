#include "app/DownloaderDialog.h"
#include "link/RunCommand.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

int DownloaderDialog::OnRun() {
  BusyScope busy(*this);
  DisableAllButtons(view_);
  if (SendRunCommand()) {
    AppendLogLine(view_, projectState.linkStatusText);
    AppendLogLine(view_, " ");
    AppendLogLine(view_, "   For new Download");
    ScrollLogTo(view_, AppendLogLine(view_, kHintPressDownload));
    // The target now runs its program and has left download mode: a new download
    // begins with Start again.
    SetIdleButtons(view_);
    view_.EnableControl(kIdBrowse, true);
    return busy.Ended(1);
  }
  AppendLogLine(view_, "   Error in Command Sequence !");
  AppendLogLine(view_, kHintConnect);
  ScrollLogTo(view_, AppendLogLine(view_, kHintPressDownload));
  EnableAllButtons(view_);
  return busy.Ended(0);
}

}  // namespace tolvik
