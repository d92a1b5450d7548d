#pragma once
#include <string>

#include "state/DialogView.h"

namespace tolvik {

// The log, button and status-bar operations every part of the program reports
// through. They act on the main window's view and read `projectState`.

// Adds a last log line and yields its index.
int AppendLogLine(DialogView& view, const std::string& text);
// Brings the line `index` into view as the fourth line from the top.
void ScrollLogTo(DialogView& view, int index);
// Headline, "   Failure: " + detail, a blank line and the two connect hints.
void LogFailure(DialogView& view, const std::string& headline);

void SetIdleButtons(DialogView& view);
void EnableAllButtons(DialogView& view);
void DisableAllButtons(DialogView& view);

// The seven status-bar texts from `projectState`.
void UpdateStatusBar(DialogView& view);

// The two hints that end every successful Browse and every failure report.
inline constexpr const char* kHintConnect = "   Please connect test board to USB";
inline constexpr const char* kHintPressDownload =
    "   Press Download and pulse Reset on Hardware before click Start";

}  // namespace tolvik
