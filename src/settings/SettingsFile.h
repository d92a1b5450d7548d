#pragma once
#include <string>

namespace tolvik {

// File name of the settings file, beside the program file.
inline constexpr const char* kSettingsBaseName = "tolvik";
inline constexpr const char* kSettingsExtension = ".ini";

// Message box of a save that failed.
inline constexpr const char* kFileErrorText = "File error";

// Where the settings live for a program in `exeDirectory` (ending in '/'): beside the
// program, unless that directory holds no settings file and cannot be written (a
// system-wide install); then in `userConfigDirectory` (ending in '/').
std::string SettingsPathFor(const std::string& exeDirectory,
                            const std::string& userConfigDirectory);
// The same with the user's own configuration directory. The start-up sequence calls
// this with `exeDirectory` to set `settingsPath`.
std::string SettingsPathFor(const std::string& exeDirectory);

// Reads the ten persisted fields of `projectState` from `settingsPath`. A missing file
// or one that cannot be read as a whole changes nothing and is not reported.
// Returns 1 when the settings were taken over.
int LoadSettings();

// Writes the ten persisted fields of `projectState` to `settingsPath`, creating its
// directory when needed. The new file replaces the old one only once it is complete,
// so a failed or interrupted save leaves the previous settings intact. A failure shows
// "File error". Returns 1 on success.
int SaveSettings();

}  // namespace tolvik
