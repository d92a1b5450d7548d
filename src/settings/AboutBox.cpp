/*
 * Fills the About box from the shared project state and runs it modally; InitAboutBox runs first,
 * so the box opens with the variant's version line and, only while connected, the dongle's
 * firmware text.
 */
#include "settings/AboutBox.h"

#include "state/ProjectState.h"

namespace tolvik {

// Any nonzero value picks the first line, zero the second.
std::string AboutVersionLine(uint8_t linVariant) {
  return linVariant != 0 ? "VELKAN 1.2   Release   Date Code: 30-08-2005"
                         : "DORMEX 1.1   Release   Date Code: 21-09-2005";
}

void InitAboutBox(AboutView& view) {
  const bool connected = projectState.connected != 0;
  view.SetControlText(kIdAboutVersionLine, AboutVersionLine(projectState.linVariant));
  // Before a successful Start the revision read at Start would be stale or empty.
  view.SetControlText(kIdAboutFirmwareText, connected ? projectState.dongleFirmwareText : "");
  view.ShowControl(kIdAboutFirmwareLabel, connected);
  view.SetControlText(kIdAboutHardwareText, "");
  view.ShowControl(kIdAboutHardwareLabel, false);
  view.ShowControl(kIdAboutHardwareText, false);
}

void ShowAboutBox(AboutView& view) {
  InitAboutBox(view);
  view.RunModal();
}

}  // namespace tolvik
