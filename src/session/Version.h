#pragma once
#include <string>

namespace tolvik {

// What --version prints, in tolvik and in the desktop programs (whose About box
// shows it too): "tolvik 1.2.0" and the hardware driver it runs with (libftdi on
// Linux, the vendor's D2XX driver on Windows), one a line.
std::string VersionText();

// The --version option's help, naming that driver.
#ifdef _WIN32
inline constexpr const char* kVersionHelp =
    "print the version of tolvik and of the D2XX driver it runs with";
#else
inline constexpr const char* kVersionHelp =
    "print the version of tolvik and of the libftdi it runs with";
#endif

}  // namespace tolvik
