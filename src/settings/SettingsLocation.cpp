/*
 * Picks the settings file's location. The file beside the program is used only when it can be
 * rewritten and new files can be added to its directory; otherwise it goes to a folder per variant
 * inside the user's configuration directory.
 */
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Both rights are needed because a save may add files to the directory as well as rewrite the
// file.
bool PortableInstall(const std::string& exeDirectory, const std::string& besideProgram) {
  return MayRewriteFile(besideProgram) && MayAddFilesTo(exeDirectory);
}

}  // namespace

std::string SettingsFileName() { return std::string(kSettingsBaseName) + kSettingsExtension; }

std::string UserSettingsDirectory(uint8_t variant) {
  // Only kLinVariant maps to "velkan"; any other value gets "dormex".
  return UserConfigDirectory() + (variant == kLinVariant ? "velkan" : "dormex") +
         kDirectorySeparator;
}

std::string SettingsPathFor(const std::string& exeDirectory,
                            const std::string& userSettingsDirectory) {
  const std::string besideProgram = exeDirectory + SettingsFileName();
  if (PortableInstall(exeDirectory, besideProgram)) return besideProgram;
  return userSettingsDirectory + SettingsFileName();
}

std::string SettingsPathFor(const std::string& exeDirectory, uint8_t variant) {
  return SettingsPathFor(exeDirectory, UserSettingsDirectory(variant));
}

}  // namespace tolvik
