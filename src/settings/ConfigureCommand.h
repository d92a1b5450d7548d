#pragma once
#include "settings/ConfigView.h"
#include "state/DialogView.h"

namespace tolvik {

// The main window's Configure button (1004): runs the Configuration dialog in
// `configView`, then clears the log and writes the hints that fit, the CRC text (LIN
// variant) and the status bar of `mainView`.
void OnConfigure(DialogView& mainView, ConfigView& configView);

}  // namespace tolvik
