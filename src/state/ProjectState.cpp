#include "state/ProjectState.h"

#include "platform/HelpDirectory.h"

namespace tolvik {

ProjectState projectState;

void WriteStartupDefaults(ProjectState& state, uint8_t variant) {
  state.settingsPath = "proj.ini";
  state.linkStatusText.clear();
  state.linkDetailText.clear();
  state.dongleOpen = 0;
  state.dongleOk = 0;
  state.commPort = 0;
  state.lastDongleReply = 0;
  state.usbSpeedText = " unknown ";
  state.comSpeedText = "9600 Baud";
  state.connected = 0;
  // The Windows defaults ("IEXPLORE.EXE", "c:\ozk") cannot work here: the desktop's
  // opener shows the help page installed with the program.
  state.browserPath = "xdg-open";
  state.helpPath = InstalledHelpDirectory();
  state.recordsPerFrame = 15;
  state.linVariant = variant;
  state.largeFlash = 1;
  state.secureWritePid = 0xF0;
  state.addressWritePid = 0xB1;
  state.dataWritePid = 0x32;
  state.statusReadPid = 0x73;
  state.cpuLetter = 'x';
  state.segmentBase = 0;
  state.stampAddress = 0;
  state.stampBytes.clear();
}

void ResetProjectState(ProjectState& state) {
  // The record is too large to build a temporary on every test's stack comfortably
  // twice, so assign field by field through a static blank.
  static const ProjectState blank;
  state = blank;
}

}  // namespace tolvik
