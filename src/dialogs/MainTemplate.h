#pragma once
#include "dialogs/DialogTable.h"
#include "state/DialogView.h"

namespace tolvik {

// Where the focus goes after a command when the button that started it is off: the
// next step of a download's road.
inline constexpr int kFocusAfterCommand[] = {kIdStart, kIdFlash, kIdConfigure, kIdBrowse};

// Template 102: the main window. Its title is replaced at start-up by the variant's.
const DialogTemplate& MainWindowTemplate();

}  // namespace tolvik
