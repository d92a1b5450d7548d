#include "app/DownloaderDialog.h"
#include "download/LinServiceCommands.h"

namespace tolvik {

// The hidden service buttons talk to the dongle like Start and Flash do, so a close
// that arrives while one of them waits is put off as well.

void DownloaderDialog::OnSecWriteSw() {
  BusyScope busy(*this);
  tolvik::OnSecWriteSw(view_);
}

void DownloaderDialog::OnDownloadCmd() {
  BusyScope busy(*this);
  tolvik::OnDownloadCmd(view_);
}

void DownloaderDialog::OnReadStatus() {
  BusyScope busy(*this);
  tolvik::OnReadStatus(view_);
}

void DownloaderDialog::OnStartLin() {
  BusyScope busy(*this);
  tolvik::OnStartLin(view_);
}

void DownloaderDialog::OnDoLinFlash() {
  BusyScope busy(*this);
  tolvik::OnDoLinFlash(view_);
}

void DownloaderDialog::OnWrongFrame() {
  BusyScope busy(*this);
  tolvik::OnWrongFrame(view_);
}

void DownloaderDialog::OnTest() { tolvik::OnTest(view_); }

}  // namespace tolvik
