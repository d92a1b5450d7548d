#pragma once
#include "dialogs/DialogTable.h"

namespace tolvik {

// The line below the template's texts that names this build, as --version does.
inline constexpr int kIdAboutBuildVersion = 1034;
// Its OK button.
inline constexpr int kIdAboutOk = 1;

// Template 100: the About box, with the build's version line added.
const DialogTemplate& AboutWindowTemplate();

}  // namespace tolvik
