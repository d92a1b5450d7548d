// A new file on Linux: O_EXCL, then fsync of the file and its folder.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Format.h"
#include "platform/NewFile.h"

namespace tolvik {

int CreateNewFileDurably(const std::string& path, const std::string& text, std::string& error) {
  // O_EXCL makes the open fail with EEXIST when the name is taken, and O_NOFOLLOW refuses a
  // symbolic link as the last part of the path, so no existing file is written into.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = errno == EEXIST
                ? Format("\"%s\" exists already; it is left as it is", path.c_str())
                : Format("cannot create \"%s\": %s", path.c_str(), std::strerror(errno));
    return 0;
  }
  size_t done = 0;
  int failure = 0;
  // A write may take only part of the text; the loop resumes at `done`, retries after a signal
  // (EINTR), and stops at the first other error.
  while (done < text.size() && failure == 0) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  // A close error counts only when nothing failed before, so the first cause is the one reported.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    ::unlink(path.c_str());
    error = Format("cannot write \"%s\": %s", path.c_str(), std::strerror(failure));
    return 0;
  }
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare name such as "out.txt" has no parent, so its folder is "."; the fsync of the folder
  // makes the new entry itself last.
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    const int number = errno;
    if (dir >= 0) ::close(dir);
    error = Format("cannot flush to disk the folder of \"%s\": %s", path.c_str(),
                   std::strerror(number));
    return 0;
  }
  ::close(dir);
  return 1;
}

}  // namespace tolvik
