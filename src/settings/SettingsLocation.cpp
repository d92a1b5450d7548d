#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ProgramDirectory.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Judged for the effective user, as the kernel will judge the save itself.
bool MayWrite(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

bool PortableInstall(const std::string& exeDirectory, const std::string& besideProgram) {
  struct stat info {};
  if (::stat(besideProgram.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return MayWrite(besideProgram, W_OK) && MayWrite(exeDirectory, W_OK | X_OK);
}

}  // namespace

std::string SettingsFileName() { return std::string(kSettingsBaseName) + kSettingsExtension; }

std::string UserSettingsDirectory(uint8_t variant) {
  return UserConfigDirectory() + (variant == kLinVariant ? "velkan/" : "dormex/");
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
