#pragma once
#include <string>

namespace tolvik {

// What --version prints, in tolvik and in the desktop programs (whose About box
// shows it too): "tolvik 1.2.0" and the libftdi it runs with, one a line.
std::string VersionText();

}  // namespace tolvik
