#pragma once
#include "dialogs/DialogTable.h"

namespace tolvik {

// Template 102: the main window. Its title is replaced at start-up by the variant's.
const DialogTemplate& MainWindowTemplate();

}  // namespace tolvik
