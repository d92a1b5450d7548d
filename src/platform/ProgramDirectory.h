#pragma once
#include <string>

namespace tolvik {

// What separates the directories of a path as this system writes it.
#ifdef _WIN32
inline constexpr char kDirectorySeparator = '\\';
#else
inline constexpr char kDirectorySeparator = '/';
#endif

// Directory of the running executable, ending in the separator. Asked of the
// system (/proc/self/exe, GetModuleFileNameW), so the settings file is the same
// whatever the working directory.
std::string ProgramDirectory();

// A path that starts this very program again: on Linux /proc/self/exe, which stays
// the running file even if it was replaced on the disk since; on Windows its full
// path (a running program's file cannot be replaced there).
std::string RunningProgramPath();

// Per-user configuration directory for tolvik, ending in the separator:
// $XDG_CONFIG_HOME/tolvik/, else ~/.config/tolvik/ on Linux; %APPDATA%\tolvik\ on
// Windows. Not created here.
std::string UserConfigDirectory();

}  // namespace tolvik
