#include "app/DownloaderDialog.h"
#include "link/Transport.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

// Log lines of a close that arrives while a command talks to the dongle.
constexpr const char* kClosePutOff =
    "   Close requested: the window closes when the running command has ended";
constexpr const char* kCloseDropped =
    "   The command failed, so the window stays open: close it again once you have read why";

}  // namespace

DownloaderDialog::BusyScope::BusyScope(DownloaderDialog& dialog) : dialog_(dialog) {
  ++dialog_.busyDepth_;
}

DownloaderDialog::BusyScope::~BusyScope() {
  if (--dialog_.busyDepth_ > 0 || !dialog_.closeRequested_) return;
  dialog_.closeRequested_ = false;
  if (failed_) {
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
    if (!closeRequested_) ScrollLogTo(view_, AppendLogLine(view_, kClosePutOff));
    closeRequested_ = true;
    return false;
  }
  CloseDongleOnce();
  return true;
}

void DownloaderDialog::CloseDongleOnce() {
  if (closed_) return;
  closed_ = true;
  CloseDongle();  // its result is of no use: the program ends either way
}

}  // namespace tolvik
