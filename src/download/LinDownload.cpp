#include "download/LinDownload.h"

#include "download/DownloadTexts.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "image/HexReader.h"
#include "image/ImageChecksum.h"
#include "image/RecordTable.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

// Highest address the target accepts for programming, by flash size.
constexpr uint32_t kLinLastAddressSmallFlash = 0x877FF;
constexpr uint32_t kLinLastAddressLargeFlash = 0x977FF;

bool BeyondAddressLimit() {
  const ProjectState& s = projectState;
  if (s.largeFlash == 0) return s.lastAddress > kLinLastAddressSmallFlash;
  if (s.largeFlash == 1) return s.lastAddress > kLinLastAddressLargeFlash;
  return false;
}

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

  LoadHexFile();
  ClearFileWord14();
  BuildFlashImage();
  if (s.hexByteCount == 0) return NormalEnding(run);

  if (s.massEraseEnabled == 1 && !LinMassErase(run)) return 0;

  if (s.programEnabled == 1) {
    // After a mass erase an oversized file leaves the flash erased.
    if (BeyondAddressLimit()) {
      ShowMessageBox(kTextAddressRangeExceeded);
      return 0;
    }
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
  if (!LinVerifyPages(run)) return 0;
  if (run.ChecksFailed()) return CheckSetupEnding(run);
  if (!LinWriteChecksumWord(run)) return 0;
  return NormalEnding(run);
}

}  // namespace tolvik
