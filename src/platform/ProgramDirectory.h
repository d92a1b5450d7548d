#pragma once
#include <string>

namespace tolvik {

// Directory of the running executable, ending in '/'. Found through
// /proc/self/exe so the settings file is the same whatever the working directory.
std::string ProgramDirectory();

// Per-user configuration directory for tolvik, ending in '/':
// $XDG_CONFIG_HOME/tolvik/, else ~/.config/tolvik/. Not created here.
std::string UserConfigDirectory();

}  // namespace tolvik
