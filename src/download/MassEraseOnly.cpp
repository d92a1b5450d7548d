#include "download/MassEraseOnly.h"

#include "download/DownloadTexts.h"
#include "download/I2cDownload.h"
#include "download/LinRun.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

int RunMassEraseOnly(DialogView& view) {
  bool erased = false;
  if (projectState.linVariant == kLinVariant) {
    LinRun run(view);
    // The LIN erase runs on after a bad reply; alone, only a confirmed one counts.
    erased = LinMassErase(run) && run.success == 1 && !run.ChecksFailed();
  } else {
    erased = I2cMassErase(view);
  }
  view.SetProgressPos(0);
  if (!erased) return 0;
  AppendLogLine(view, kTextMassErasingOk);
  return 1;
}

}  // namespace tolvik
