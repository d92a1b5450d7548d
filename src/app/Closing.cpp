#include "app/DownloaderDialog.h"
#include "link/Transport.h"

namespace tolvik {

DownloaderDialog::BusyScope::BusyScope(DownloaderDialog& dialog) : dialog_(dialog) {
  ++dialog_.busyDepth_;
}

DownloaderDialog::BusyScope::~BusyScope() {
  if (--dialog_.busyDepth_ > 0 || !dialog_.closeRequested_) return;
  // The close that arrived while the dongle was answering is carried out now that
  // no exchange is running any more.
  dialog_.closeRequested_ = false;
  dialog_.CloseDongleOnce();
  if (dialog_.closeHandler_) dialog_.closeHandler_();
}

bool DownloaderDialog::RequestClose() {
  if (Busy()) {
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
