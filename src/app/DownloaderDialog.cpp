#include "app/DownloaderDialog.h"

#include "link/Transport.h"

namespace tolvik {

DownloaderDialog::DownloaderDialog(DialogView& view, uint8_t variant)
    : view_(view), variant_(variant) {}

void DownloaderDialog::TransferTextMembers() {
  // Text runs only towards the controls: the file box shows the file Flash loads
  // and takes no typing of its own.
  view_.SetControlText(kIdFileEdit, fileText_);
  view_.SetControlText(kIdCrcText, crcText_);
}

}  // namespace tolvik
