#pragma once

#include <cstdint>
#include <optional>

#include "download/LinStatus.h"

namespace tolvik {

class DialogView;

// The state of one LIN download, shared by its phases. The phases run in order;
// each returns false when a request failed, after it has reported the failure and
// set the progress bar to 0: the run then ends at once with result 0.
struct LinRun {
  // A check failed (bad status reply, failed status, page sums differ): the
  // following phases do not start.
  static constexpr int kCheckFailed = 25;
  static constexpr int kChecksFailedFrom = 10;

  explicit LinRun(DialogView& v) : view(v) {}

  void NoteAccepted() {
    if (resultCode != kCheckFailed) resultCode = 1;
  }
  void NoteCheckFailed() { resultCode = kCheckFailed; }
  bool ChecksFailed() const { return resultCode >= kChecksFailedFrom; }

  DialogView& view;
  int resultCode = 0;
  int success = 0;
  // Every status read of the run lands here; it holds the last reply read.
  StatusReply reply{};
  // The first page whose sum the verify found different, if any.
  std::optional<uint32_t> firstDifferingPage;
};

bool LinMassErase(LinRun& run);
bool LinPageErase(LinRun& run);
bool LinWrite(LinRun& run);
bool LinVerifyPages(LinRun& run);
bool LinWriteChecksumWord(LinRun& run);

// "CRC-Error in Page: ..." for a page whose sums differ, appended twice, the second
// time scrolled into view.
void LogPageSumMismatch(DialogView& view, uint32_t page, uint32_t got, uint32_t need);

}  // namespace tolvik
