#include "settings/ConfigureCommand.h"

#include "settings/ChecksumSourceText.h"
#include "settings/ConfigDialog.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {
constexpr const char* kHintNoHexFile = "   No HEX-File, please click Browse.. to select file";
}  // namespace

void OnConfigure(DialogView& mainView, ConfigView& configView) {
  // The hints depend on how things stood before the dialog, not after it.
  const bool wasConfigured = projectState.configured != 0;
  const bool hadHexFile = !projectState.hexFilePath.empty();

  ConfigDialog dialog(configView);
  dialog.DoModal();

  mainView.ClearLog();
  mainView.Repaint();
  if (!wasConfigured && !hadHexFile) {
    AppendLogLine(mainView, kHintNoHexFile);
  } else {
    AppendLogLine(mainView, kHintConnect);
    AppendLogLine(mainView, kHintPressDownload);
  }
  if (projectState.linVariant != 0) {
    if (auto text = ChecksumSourceText(projectState.checksumSource))
      mainView.SetControlText(kIdCrcText, *text);
  }
  UpdateStatusBar(mainView);
  // The file box shows `hexFilePath` again, undoing anything typed into it.
  mainView.SetControlText(kIdFileEdit, projectState.hexFilePath);
}

}  // namespace tolvik
