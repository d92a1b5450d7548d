#include "app/DownloaderDialog.h"
#include "download/I2cDownload.h"
#include "download/LinDownload.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

int DownloaderDialog::OnFlash() {
  BusyScope busy(*this);
  DisableAllButtons(view_);
  // The sequences read the HEX file, log, move the progress bar and report their
  // own failures; the result only matters to callers that need an outcome.
  const int result =
      projectState.linVariant == kLinVariant ? RunLinDownload(view_) : RunI2cDownload(view_);
  EnableAllButtons(view_);
  return busy.Ended(result);
}

}  // namespace tolvik
