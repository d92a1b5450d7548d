#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvik {

// File name of the settings file.
inline constexpr const char* kSettingsBaseName = "tolvik";
inline constexpr const char* kSettingsExtension = ".ini";

// Ten records hold three paths; no settings file this program wrote comes near this.
// A larger one is damaged and is not read at all.
inline constexpr size_t kSettingsFileMaxBytes = 1024 * 1024;

// Message box of a save that failed.
inline constexpr const char* kFileErrorText = "File error";

// "tolvik.ini".
std::string SettingsFileName();

// The folder of the user's own settings for the program of `variant`, ending in the
// directory separator (~/.config/tolvik/dormex/, %APPDATA%\tolvik\dormex\ on Windows):
// dormex and velkan keep theirs apart, since a HEX file chosen for one bus is the
// wrong one for the other.
std::string UserSettingsDirectory(uint8_t variant);

// Where the settings of a program in `exeDirectory` (ending in the separator) are saved. A
// settings file beside the program is used only when this user may write both it and
// its directory: that is a portable install. Anything else (no file there, a file an
// administrator left, a read-only program directory) saves to the user's own file in
// `userSettingsDirectory` (ending in the separator).
std::string SettingsPathFor(const std::string& exeDirectory,
                            const std::string& userSettingsDirectory);
// The same with the user's own folder for the program of `variant`. The start-up
// sequence sets `settingsPath` with this.
std::string SettingsPathFor(const std::string& exeDirectory, uint8_t variant);

// Reads the ten persisted fields of `projectState` from `settingsPath`. When this user
// has no settings file yet, a settings file beside the program (`exeDirectory`) gives
// the starting values instead. A missing, damaged or oversized file, or something
// other than a regular file in its place, changes nothing, is not reported and is
// never waited on. Returns 1 when settings were taken over.
int LoadSettings();

// Writes the ten persisted fields of `projectState` to `settingsPath` (through a
// symbolic link to its target, keeping the file's permissions), creating its
// directory when needed. A failed or interrupted save leaves the previous settings
// intact. A failure shows "File error". Returns 1 on success.
int SaveSettings();

}  // namespace tolvik
