#pragma once
#include "qt/DialogTemplate.h"

namespace tolvik {

// Template 100: the About box.
const DialogTemplate& AboutWindowTemplate();

}  // namespace tolvik
