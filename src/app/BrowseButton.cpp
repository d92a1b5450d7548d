#include "app/DownloaderDialog.h"
#include "app/FileFacts.h"
#include "download/FileCheck.h"
#include "image/FirmwareSnapshot.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

void DownloaderDialog::OnBrowse() {
  FileChooserRequest request;
  request.title = "Select File";
  // Every form of firmware the load reads; the content, not the name, decides how.
  request.filter = "Firmware|*.hex;*.elf;*.axf;*.srec;*.s19;*.s28;*.s37;*.mot|All files|*.*||";
  // The next file is most often beside the one in use: the chooser opens in its
  // folder with it selected.
  request.initialPath = projectState.hexFilePath;
  if (std::optional<std::string> chosen = view_.ChooseOpenFile(request)) {
    OnFileChosen(*chosen);
    return;
  }
  TransferTextMembers();
}

bool DownloaderDialog::OnFileChosen(const std::string& path) {
  // A download under way keeps the file it loaded; the box keeps showing it.
  if (Busy()) return false;
  projectState.hexFilePath = path;
  fileText_ = path;
  SaveSettings();
  view_.ClearLog();
  AppendLogLine(view_, kHintConnect);
  AppendLogLine(view_, kHintPressDownload);
  TransferTextMembers();
  JudgeChosenFile();
  RememberRecentFile(memory_, path);
  SaveWindowMemoryFile();
  return true;
}

void DownloaderDialog::JudgeChosenFile() {
  // The bytes judged are read once and remembered by their hash, so that a Flash
  // can tell the file it downloads from the one the log described.
  const FirmwareSnapshot snapshot(std::vector<std::string>{projectState.hexFilePath});
  judged_.reset();
  if (const std::optional<std::string> sha256 = snapshot.Sha256()) {
    judged_ = JudgedFile{projectState.hexFilePath, *sha256};
  }
  // The same load and check as Flash makes before its first request, with the same
  // boxes: a file that cannot be downloaded shows so before Start.
  const FileVerdict verdict = LoadFileForDownload(variant_);
  if (verdict.accepted) {
    ScrollLogTo(view_, AppendLogLine(view_, FileFactsLine(variant_)));
  } else {
    LogRefusedFile(view_, verdict);
  }
}

}  // namespace tolvik
