#include "app/DownloaderDialog.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

void DownloaderDialog::OnBrowse() {
  FileChooserRequest request;
  request.title = "Select File";
  // Every form of firmware the load reads; the content, not the name, decides how.
  request.filter = "Firmware|*.hex;*.elf;*.axf;*.srec;*.s19;*.s28;*.s37;*.mot|All files|*.*||";
  // The file is neither opened nor checked here: Flash reads it afresh each time.
  if (std::optional<std::string> chosen = view_.ChooseOpenFile(request)) {
    projectState.hexFilePath = *chosen;
    fileText_ = *chosen;
    SaveSettings();
    view_.ClearLog();
    AppendLogLine(view_, kHintConnect);
    AppendLogLine(view_, kHintPressDownload);
  }
  TransferTextMembers();
}

}  // namespace tolvik
