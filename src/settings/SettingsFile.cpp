#include "settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"
#include "settings/SettingsArchive.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr size_t kReadChunkBytes = 4096;

// Closes the descriptor on every path out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Returns 0 when closing reported an error (a late write failure shows up here).
  int Close() {
    if (fd_ < 0) return 1;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 1 : 0;
  }

 private:
  int fd_;
};

int ReadWholeFile(const std::string& path, std::string& bytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) return 0;
  std::vector<char> chunk(kReadChunkBytes);
  for (;;) {
    const ssize_t n = ::read(file.Get(), chunk.data(), chunk.size());
    if (n == 0) return 1;
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
}

int WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    done += static_cast<size_t>(n);
  }
  return 1;
}

// A settings file is an ordinary user file: readable as the user's umask allows, not
// the owner-only mode a temporary file is created with.
mode_t OrdinaryFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes `bytes` to a temporary file beside `path` and renames it over `path`.
int ReplaceFile(const std::string& path, const std::string& bytes) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

  std::string temporary = path + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.IsOpen()) return 0;
  const bool written = ::fchmod(file.Get(), OrdinaryFileMode()) == 0 &&
                       WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && file.Close() &&
                       ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) {
    file.Close();
    ::unlink(temporary.c_str());
    return 0;
  }
  return 1;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryWritable(const std::string& directory) {
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string SettingsPathFor(const std::string& exeDirectory,
                            const std::string& userConfigDirectory) {
  const std::string fileName = std::string(kSettingsBaseName) + kSettingsExtension;
  const std::string besideProgram = exeDirectory + fileName;
  if (FileExists(besideProgram) || DirectoryWritable(exeDirectory)) return besideProgram;
  return userConfigDirectory + fileName;
}

std::string SettingsPathFor(const std::string& exeDirectory) {
  return SettingsPathFor(exeDirectory, UserConfigDirectory());
}

int LoadSettings() {
  std::string bytes;
  if (!ReadWholeFile(projectState.settingsPath, bytes)) return 0;
  PersistedSettings settings;
  if (!DecodeSettings(bytes, settings)) return 0;
  ApplyPersistedSettings(settings, projectState);
  return 1;
}

int SaveSettings() {
  const std::string bytes = EncodeSettings(TakePersistedSettings(projectState));
  if (ReplaceFile(projectState.settingsPath, bytes)) return 1;
  ShowMessageBox(kFileErrorText);
  return 0;
}

}  // namespace tolvik
