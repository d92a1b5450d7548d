#include "app/DownloaderDialog.h"
#include "download/I2cDownload.h"
#include "download/LinDownload.h"
#include "image/FirmwareSnapshot.h"
#include "platform/Format.h"
#include "platform/Sha256.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

void DownloaderDialog::NoteChangedFile() {
  if (!judged_ || judged_->path != projectState.hexFilePath) return;
  // The bytes this Flash reads: held by the window's snapshot of the file.
  const std::string* bytes = HeldFirmwareBytes(projectState.hexFilePath);
  if (bytes == nullptr) return;
  const std::string sha256 = Sha256Hex(bytes->data(), bytes->size());
  if (sha256 == judged_->sha256) return;
  // Said once for each change: the next Flash of the same bytes says nothing more.
  judged_->sha256 = sha256;
  AppendLogLine(view_,
                Format("   the file changed since it was chosen: now %zu bytes", bytes->size()));
}

int DownloaderDialog::OnFlash() {
  BusyScope busy(*this);
  DisableAllButtons(view_);
  NoteChangedFile();
  // The sequences read the HEX file, log, move the progress bar and report their
  // own failures; the result only matters to callers that need an outcome.
  const int result =
      projectState.linVariant == kLinVariant ? RunLinDownload(view_) : RunI2cDownload(view_);
  EnableAllButtons(view_);
  return busy.Ended(result);
}

}  // namespace tolvik
