/*
 * Reporting helpers over a DialogView. They append and scroll log lines and write failure reports
 * using projectState's link detail. They also set groups of buttons and fill the seven status-bar
 * panes from projectState's flags, port, speeds and variant.
 */
#include "state/WindowOps.h"

#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {

int AppendLogLine(DialogView& view, const std::string& text) { return view.AppendLog(text); }

void ScrollLogTo(DialogView& view, int index) {
  view.SetLogTopIndex(index > 3 ? index - 3 : index);
}

void LogFailure(DialogView& view, const std::string& headline) {
  AppendLogLine(view, headline);
  // This reads projectState.linkDetailText, so the detail must be set before this is called.
  AppendLogLine(view, "   Failure: " + projectState.linkDetailText);
  AppendLogLine(view, " ");
  AppendLogLine(view, kHintConnect);
  AppendLogLine(view, kHintPressDownload);
}

// Browse is left as it was.
void SetIdleButtons(DialogView& view) {
  view.EnableControl(kIdFlash, false);
  view.EnableControl(kIdRun, false);
  view.EnableControl(kIdConfigure, true);
  view.EnableControl(kIdStart, true);
}

void EnableAllButtons(DialogView& view) {
  for (int id : {kIdFlash, kIdRun, kIdConfigure, kIdStart, kIdBrowse}) view.EnableControl(id, true);
}

void DisableAllButtons(DialogView& view) {
  for (int id : {kIdFlash, kIdRun, kIdConfigure, kIdStart, kIdBrowse})
    view.EnableControl(id, false);
}

void UpdateStatusBar(DialogView& view) {
  const ProjectState& s = projectState;
  // A nonzero linVariant blanks pane 0 and shows the CPU letter in pane 6, e.g. 'x' gives " CPU:
  // 551x".
  const bool lin = s.linVariant != 0;
  if (lin) {
    view.SetStatusPane(0, " ");
  } else {
    view.SetStatusPane(0, s.massEraseEnabled ? " MassErase " : "  no MassErase");
  }
  view.SetStatusPane(1, s.programEnabled ? " Program " : " no Program");
  view.SetStatusPane(2, s.verifyEnabled ? " Verify " : " no Verify ");
  switch (s.commPort) {
    case 0:
      view.SetStatusPane(3, " Communication: none");
      break;
    case 1:
      view.SetStatusPane(3, " Communication: USB");
      break;
    case 2:
      view.SetStatusPane(3, " Communication: COM");
      break;
    default:
      break;  // an unknown port leaves the pane as it was
  }
  view.SetStatusPane(4, s.dongleOk ? " Mode: online" : " Mode: offline");
  std::string speed = " Speed: ";
  // For an unknown port, pane 5 shows just " Speed: ".
  if (s.commPort == 0)
    speed += "none";
  else if (s.commPort == 1)
    speed += s.usbSpeedText;
  else if (s.commPort == 2)
    speed += s.comSpeedText;
  view.SetStatusPane(5, speed);
  view.SetStatusPane(6, lin ? Format(" CPU: 551%c", s.cpuLetter) : std::string(" CPU: 550x"));
}

}  // namespace tolvik
