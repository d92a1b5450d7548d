#pragma once
#include "dialogs/DialogTable.h"

namespace tolvik {

// Template 130: the Configuration dialog. The "Flash" group and the "CRC at 0x14"
// group share one place; each variant hides the one it does not use.
const DialogTemplate& ConfigWindowTemplate();

}  // namespace tolvik
