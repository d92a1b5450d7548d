#pragma once
#include <string>

namespace tolvik {

// File name of the help page inside the help directory.
inline constexpr const char* kHelpPageName = "ZK_P.html";

// Directory of the help page installed with a program in `programDirectory` (ending
// in '/'), without a trailing '/': `programDirectory`/../share/tolvik when that holds
// the page (an installed program), else `programDirectory` itself (the build tree
// keeps a copy beside the programs).
std::string InstalledHelpDirectoryFor(const std::string& programDirectory);

// The same for the running program; the default of `helpPath`.
std::string InstalledHelpDirectory();

}  // namespace tolvik
