#include "download/DownloadTexts.h"
#include "download/LinMessages.h"
#include "download/LinPages.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "download/UsbRequests.h"
#include "image/ImageChecksum.h"
#include "platform/Format.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

void LogPageSumMismatch(DialogView& view, uint32_t page, uint32_t got, uint32_t need) {
  const std::string line =
      Format("CRC-Error in Page: %d Get: %.8X  Need: %.8X   Difference: %d", static_cast<int>(page),
             got, need, static_cast<int32_t>(got - need));
  AppendLogLine(view, line);
  AppendAndScroll(view, line);
}

// Every used page is compared by its sum: the target reports the sum of the page a
// verify command names, the image gives the sum the page must have.
bool LinVerifyPages(LinRun& run) {
  DialogView& view = run.view;
  const ProjectState& s = projectState;
  AppendAndScroll(view, Format(kTextCountLineFormat, kTextVerifying,
                               static_cast<int>(s.hexByteCount), kTextBytes));
  const uint32_t highest = HighestUsedPage();
  view.SetProgressRange(0, static_cast<int>(highest));
  view.SetProgressPos(0);

  for (uint32_t page = 0; page <= highest; ++page) {
    if (s.PageMap[page] == 0) continue;
    const LinMessage request = BuildPageVerifyMessage(page);
    const uint32_t need = PageSum(page);
    view.OffsetProgressPos(1);
    if (!SendLinRequest(request.size(), request.data())) {
      LogFailure(view, kTextVerifySequenceError);
      view.SetProgressPos(0);
      return false;
    }
    run.NoteAccepted();
    uint32_t got = 0;
    // A sum that could not be read proves nothing: the page counts as differing.
    if (!ReadPageChecksum(got) || got != need) {
      if (!run.firstDifferingPage) run.firstDifferingPage = page;
      LogPageSumMismatch(view, page, got, need);
      run.NoteCheckFailed();
    }
  }
  return true;
}

}  // namespace tolvik
