#include "download/LinDownload.h"

#include "download/DownloadTexts.h"
#include "download/FileCheck.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "download/StoppedErase.h"
#include "image/ImageChecksum.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

int NormalEnding(LinRun& run) {
  run.view.SetProgressPos(0);
  for (int id : {kIdStart, kIdRun, kIdConfigure}) run.view.EnableControl(id, true);
  return run.success;
}

int CheckSetupEnding(LinRun& run) {
  AppendAndScroll(run.view, "   Check setup and try downloading again.");
  run.success = 0;
  return NormalEnding(run);
}

}  // namespace

int RunLinDownload(DialogView& view) {
  const ProjectState& s = projectState;
  LinRun run(view);

  // A file that cannot be downloaded faithfully is refused before the first erase.
  const FileVerdict file = LoadFileForDownload(kLinVariant);
  if (!file.accepted) {
    LogRefusedFile(view, file);
    return NormalEnding(run);
  }

  if (s.massEraseEnabled == 1) {
    // A stop during the sweep refuses the status reads that would judge the erase.
    const bool erased = LinMassErase(run);
    if (StoppedDuringMassErase(view) || !erased) return 0;
  }

  if (s.programEnabled == 1) {
    AppendLogLine(view, kTextProgramm);
    // A mass erase has already erased every page.
    if (s.massEraseEnabled != 1 && !LinPageErase(run)) return 0;
    if (run.ChecksFailed()) return CheckSetupEnding(run);
    if (!LinWrite(run)) return 0;
  } else if (s.massEraseEnabled == 1 && s.verifyEnabled != 1) {
    AppendLogLine(view, kTextMassErasingOk);
    return run.success;
  }
  // After programming the pages are always verified, whatever the verify option says.
  if (run.ChecksFailed()) return CheckSetupEnding(run);
  // Without programming the run writes nothing, the checksum word included: the
  // pages are compared with what a download leaves, the word in page 0 with them.
  const bool programmed = s.programEnabled == 1;
  if (!programmed) ApplyImageChecksum();
  if (!LinVerifyPages(run)) return 0;
  if (run.ChecksFailed()) return CheckSetupEnding(run);
  if (!programmed) {
    AppendAndScroll(view, kTextVerifyComplete);
    run.success = 1;
    return NormalEnding(run);
  }
  if (!LinWriteChecksumWord(run)) return 0;
  return NormalEnding(run);
}

}  // namespace tolvik
