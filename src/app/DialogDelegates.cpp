#include "app/DownloaderDialog.h"
#include "settings/AboutBox.h"
#include "settings/ChecksumSourceText.h"
#include "settings/ConfigureCommand.h"
#include "settings/HelpLauncher.h"
#include "state/ProjectState.h"

namespace tolvik {

void DownloaderDialog::OnConfigure(ConfigView& configDialog) {
  tolvik::OnConfigure(view_, configDialog);
  // The dialog may have changed the checksum source; the CRC text member follows
  // the box, so a later transfer to the controls shows the same text.
  if (projectState.linVariant == kLinVariant) {
    if (auto text = ChecksumSourceText(projectState.checksumSource)) crcText_ = *text;
  }
}

void DownloaderDialog::OnAbout(AboutView& aboutBox) { ShowAboutBox(aboutBox); }

void DownloaderDialog::OnHelp() { OpenHelpPage(); }

}  // namespace tolvik
