// Saving a file on Linux: a temporary file renamed over the old one, or a rewrite in
// place where a rename would lose what the user set up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/SaveFile.h"
#include "platform/WriteAllPosix.h"

namespace tolvik {
namespace {

// As many links as the kernel itself follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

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

// A new file is an ordinary user file: readable as the user's umask allows, not the
// owner-only mode a temporary file is created with.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file gets the old file's mode and owner before it takes its name,
// so the file is never seen with other permissions.
int TakeOverAttributes(int fd, const struct stat* old) {
  if (!old) return ::fchmod(fd, NewFileMode()) == 0;
  if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
      ::fchown(fd, old->st_uid, old->st_gid) != 0)
    return 0;
  return ::fchmod(fd, old->st_mode & 07777) == 0;
}

// Writes a temporary file beside `target` and renames it over `target`. Sets
// `cannotReplace` when the directory would not take the temporary file or the file's
// owner and mode could not be given to it: nothing was written then.
int ReplaceByRename(const std::string& target, const std::string& bytes, const struct stat* old,
                    bool& cannotReplace) {
  std::string temporary = target + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  cannotReplace = !file.IsOpen();
  if (cannotReplace) return 0;
  cannotReplace = !TakeOverAttributes(file.Get(), old);
  const bool written = !cannotReplace && WriteAllToFd(file.Get(), bytes) &&
                       ::fsync(file.Get()) == 0 && file.Close() &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    file.Close();
    ::unlink(temporary.c_str());
    return 0;
  }
  return 1;
}

int RewriteInPlace(const std::string& target, const std::string& bytes) {
  FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file.IsOpen()) return 0;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return ::ftruncate(file.Get(), 0) == 0 && WriteAllToFd(file.Get(), bytes) &&
         ::fsync(file.Get()) == 0 && file.Close();
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::filesystem::path current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) return "";
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return "";
}

int SaveFileContents(const std::string& path, const std::string& bytes) {
  const std::string target = FollowLinks(path);
  if (target.empty()) return 0;
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return 0;
  if (exists && !S_ISREG(info.st_mode)) return 0;
  if (!exists) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  }

  // A second name would keep the old contents after a rename, and only root can give
  // a new file someone else's ownership.
  if (exists && (info.st_nlink > 1 || (info.st_uid != ::geteuid() && ::geteuid() != 0)))
    return RewriteInPlace(target, bytes);
  bool cannotReplace = false;
  if (ReplaceByRename(target, bytes, exists ? &info : nullptr, cannotReplace)) return 1;
  // A writable file in a directory that takes no new files is still the user's file.
  return exists && cannotReplace ? RewriteInPlace(target, bytes) : 0;
}

}  // namespace tolvik
