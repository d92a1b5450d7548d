/*
 * Loads and saves the ten persisted fields of `projectState` at `settingsPath`. Loading reads the
 * file with a size cap, falls back to the copy beside the program, decodes it and then applies it.
 * Saving encodes the current state and writes it, showing the file-error box when that fails.
 */
#include "settings/SettingsFile.h"

#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "settings/SettingsArchive.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// The cap keeps a huge or damaged file from being read into memory.
FileReadResult ReadSettingsBytes(const std::string& path, std::string& bytes) {
  return ReadRegularFile(path, kSettingsFileMaxBytes, bytes);
}

}  // namespace

int LoadSettings() {
  const ProjectState& s = projectState;
  std::string bytes;
  FileReadResult read = ReadSettingsBytes(s.settingsPath, bytes);
  // A shared install's file beside the program starts a user off until the user's
  // own settings exist.
  if (read == FileReadResult::kMissing && !s.exeDirectory.empty()) {
    // When `settingsPath` is already the file beside the program, it has just been tried, so it is
    // not read twice.
    const std::string besideProgram = s.exeDirectory + SettingsFileName();
    if (besideProgram != s.settingsPath) read = ReadSettingsBytes(besideProgram, bytes);
  }
  // A file that is too large, irregular or unreadable leaves `projectState` as it was.
  if (read != FileReadResult::kRead) return 0;
  PersistedSettings settings;
  if (!DecodeSettings(bytes, settings)) return 0;
  ApplyPersistedSettings(settings, projectState);
  return 1;
}

int SaveSettings() {
  const std::string bytes = EncodeSettings(TakePersistedSettings(projectState));
  if (SaveFileContents(projectState.settingsPath, bytes)) return 1;
  ShowMessageBox(kFileErrorText);
  return 0;
}

}  // namespace tolvik
