/*
 * Walks the page map up to the highest used page. It sends one erase command per gap-free run of
 * used pages inside an erase block, then reads the target's status. A failed send or status read
 * ends the erase with false; a failed status is only logged.
 */
#include "download/DownloadTexts.h"
#include "download/LinMessages.h"
#include "download/LinPages.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "download/UsbRequests.h"
#include "link/LinFrames.h"
#include "platform/Format.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {

// Erases only the pages the file uses, a run of neighbouring pages per command, so
// pages the file does not touch keep their contents.
bool LinPageErase(LinRun& run) {
  DialogView& view = run.view;
  const int usedPages = static_cast<int>(projectState.usedPageCount);
  AppendAndScroll(view, Format(kTextErasingPagesFormat, usedPages));
  view.SetProgressRange(0, usedPages);
  view.SetProgressPos(0);

  const uint32_t highest = HighestUsedPage();
  // Unused pages step by one and used ones by their run length; with no page used, HighestUsedPage
  // gives 0 and only page 0 is checked.
  for (uint32_t page = 0; page <= highest;) {
    if (projectState.PageMap[page] == 0) {
      ++page;
      continue;
    }
    // Used pages 62, 63 and 64 give two commands, because of the block boundary at 64: page 62
    // with length 2, then page 64 with length 1.
    const uint32_t runLength = UsedRunLength(page);
    const LinMessage request = BuildPageEraseMessage(page, runLength);
    // The progress bar moves before the send; a failure then resets it to 0.
    view.OffsetProgressPos(static_cast<int>(runLength));
    if (!SendLinRequest(request.size(), request.data())) {
      LogFailure(view, kTextEraseSequenceError);
      view.SetProgressPos(0);
      return false;
    }
    run.NoteAccepted();
    if (!ReadLinStatus(run.reply.data())) {
      LogFailure(view, "   Error in Status Sequence !");
      view.SetProgressPos(0);
      return false;
    }
    // A failed erase status neither stops the loop nor marks the run's checks as failed.
    if (CheckCommandStatus(run.reply[kStatusCommandByte], kStatusMaskErase)) {
      AppendAndScroll(view, "Error during Erase");
    }
    page += runLength;
  }
  return true;
}

}  // namespace tolvik
