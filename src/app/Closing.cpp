#include <csignal>

#include "app/DownloaderDialog.h"
#include "link/Transport.h"
#include "platform/StopRequest.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

// Log lines of a close that arrives while a command talks to the dongle.
constexpr const char* kClosePutOff =
    "   Close requested: the window closes when the running command has ended";
constexpr const char* kCloseDropped =
    "   The command failed, so the window stays open: close it again once you have read why";
constexpr const char* kStopAsked =
    "   Stop requested: the command ends before its next request to the dongle";

}  // namespace

DownloaderDialog::BusyScope::BusyScope(DownloaderDialog& dialog) : dialog_(dialog) {
  if (dialog_.busyDepth_++ == 0) dialog_.stoppedByUser_ = false;
}

DownloaderDialog::BusyScope::~BusyScope() {
  if (--dialog_.busyDepth_ > 0) return;
  const bool stopAsked = dialog_.stopAsked_;
  if (stopAsked) {
    // The next command starts without the stop: it belonged to this one.
    ClearStopRequest();
    dialog_.stopAsked_ = false;
  }
  // A command that got through all the same was not stopped by it.
  dialog_.stoppedByUser_ = stopAsked && failed_;
  if (!dialog_.closeRequested_) return;
  dialog_.closeRequested_ = false;
  if (failed_ && !stopAsked) {
    // Closing now would take the reason of the failure out of sight with the log.
    ScrollLogTo(dialog_.view_, AppendLogLine(dialog_.view_, kCloseDropped));
    return;
  }
  // The close that arrived while the dongle was answering is carried out now that
  // no exchange is running any more.
  dialog_.CloseDongleOnce();
  if (dialog_.closeHandler_) dialog_.closeHandler_();
}

bool DownloaderDialog::RequestClose() {
  if (Busy()) {
    if (!closeRequested_) {
      ScrollLogTo(view_, AppendLogLine(view_, kClosePutOff));
      closeRequested_ = true;
    } else {
      // Asked again: the user will not wait for the command to end on its own.
      OnStop();
    }
    return false;
  }
  CloseDongleOnce();
  return true;
}

bool DownloaderDialog::OnStop() {
  if (!Busy()) return false;
  if (stopAsked_) return true;
  stopAsked_ = true;
  RequestStop(SIGINT);
  ScrollLogTo(view_, AppendLogLine(view_, kStopAsked));
  return true;
}

void DownloaderDialog::CloseDongleOnce() {
  if (closed_) return;
  closed_ = true;
  CloseDongle();  // its result is of no use: the program ends either way
}

}  // namespace tolvik
