#include <string>

#include "app/DownloaderDialog.h"
#include "link/DongleDetection.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

namespace {

// What a revision text shows when the dongle's answer does not overwrite it.
constexpr const char* kRevisionPlaceholder = "abcdefghijklmnopqrstuvwxyz1234";

std::string ReadRevisionText(uint8_t selector) {
  std::string text = kRevisionPlaceholder;
  ReadDongleText(selector, text);  // a failed read leaves the placeholder visible
  return text;
}

}  // namespace

int DownloaderDialog::OnStart() {
  BusyScope busy(*this);
  ProjectState& s = projectState;
  DisableAllButtons(view_);
  if (s.autoClear) {
    view_.ClearLog();
    view_.Repaint();
  }
  TransferTextMembers();

  if (s.commPort != 1) {
    ShowMessageBox("No Communication Port");
    EnableAllButtons(view_);
    return busy.Ended(0);
  }

  if (!ConnectDongle()) {
    // A Start the user stopped met no error of the dongle: the stop's own line
    // says what happened.
    if (!StopRefusedRequest()) {
      ScrollLogTo(view_, AppendLogLine(view_, "   Error in Communication: " + s.linkStatusText));
    }
    s.connected = 0;
    // Nothing is connected, so there is nothing to flash or run yet.
    SetIdleButtons(view_);
    view_.EnableControl(kIdBrowse, true);
    return busy.Ended(0);
  }

  ScrollLogTo(view_, AppendLogLine(view_, "Connected to " + s.linkStatusText));
  s.dongleOk = 1;
  s.connected = 1;
  if (s.cpuLetter == '0') {
    s.largeFlash = 0;
    ShowMessageBox("5510");
  } else if (s.cpuLetter == '2') {
    s.largeFlash = 1;
  }
  UpdateStatusBar(view_);
  s.dongleFirmwareText = ReadRevisionText(1);
  s.dongleHardwareText = ReadRevisionText(2);
  EnableAllButtons(view_);
  return busy.Ended(1);
}

}  // namespace tolvik
