#include "app/DownloaderDialog.h"
#include "platform/ProgramDirectory.h"
#include "settings/ChecksumSourceText.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

namespace {

constexpr const char* kHintNoConfiguration = "   No configuration, please click Configure";
constexpr const char* kHintNoHexFile = "   No HEX-File, please click Browse.. to select file";

}  // namespace

int DownloaderDialog::OnInitDialog() {
  ProjectState& s = projectState;
  SetIdleButtons(view_);
  WriteStartupDefaults(s, variant_);
  view_.SetWindowTitle(s.linVariant == kLinVariant ? "VELKAN" : "DORMEX");

  // The settings file belongs to this program and this user, whatever the working
  // directory is; a portable install keeps it beside the program.
  s.exeDirectory = programDirectory_.empty() ? ProgramDirectory() : programDirectory_;
  s.settingsPath = SettingsPathFor(s.exeDirectory, s.linVariant);
  // A first start has no settings file: Flash then programs and verifies, with a page
  // erase, rather than doing nothing. A file that was read keeps its own choices.
  if (!LoadSettings()) {
    s.programEnabled = 1;
    s.verifyEnabled = 1;
  }
  fileText_ = s.hexFilePath;
  // The window's place and the recent files live beside the settings, per program.
  windowMemoryPath_ = WindowMemoryPathFor(s.settingsPath, s.linVariant);
  memory_ = LoadWindowMemory(windowMemoryPath_);

  // The panes show the loaded port choice; the port itself is always USB from here on.
  UpdateStatusBar(view_);
  s.commPort = 1;

  SetUpVariantControls();
  AppendStartupHints();
  TransferTextMembers();
  return 1;
}

void DownloaderDialog::SetUpVariantControls() {
  ProjectState& s = projectState;
  if (s.linVariant == kLinVariant) {
    view_.EnableControl(kIdCrcText, true);
    view_.SetControlText(kIdRun, "Reset");
    // The LIN download always erases by page, programs and verifies.
    s.massEraseEnabled = 0;
    s.programEnabled = 1;
    s.verifyEnabled = 1;
    if (auto text = ChecksumSourceText(s.checksumSource)) crcText_ = *text;
  } else {
    view_.SetControlText(kIdRun, "Run");
    view_.EnableControl(kIdCrcText, false);
  }
}

void DownloaderDialog::AppendStartupHints() {
  const ProjectState& s = projectState;
  if (s.configured == 0) {
    AppendLogLine(view_, kHintNoConfiguration);
    AppendLogLine(view_, kHintNoHexFile);
  } else if (s.hexFilePath.empty()) {
    AppendLogLine(view_, kHintNoHexFile);
  } else {
    AppendLogLine(view_, kHintConnect);
    AppendLogLine(view_, kHintPressDownload);
  }
}

}  // namespace tolvik
