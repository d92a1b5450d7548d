// Whether a file or directory may be written, on Linux.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileAccess.h"

namespace tolvik {

namespace {

// Judged for the effective user, as the kernel will judge the save itself.
bool MayWrite(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

}  // namespace

bool MayRewriteFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return MayWrite(path, W_OK);
}

bool MayAddFilesTo(const std::string& directory) { return MayWrite(directory, W_OK | X_OK); }

}  // namespace tolvik
