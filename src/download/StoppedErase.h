#pragma once
#include "state/DialogView.h"

namespace tolvik {

// After a mass erase: when a stop cut its wait short, the target may not have
// finished erasing. Logs that the flash must be erased again and returns true; the
// sequence then ends there, before a phase that would never run is logged.
bool StoppedDuringMassErase(DialogView& view);

}  // namespace tolvik
