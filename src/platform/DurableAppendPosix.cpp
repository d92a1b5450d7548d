// The board log's append on Linux: O_APPEND and one write, then fsync.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/DurableAppend.h"
#include "platform/Format.h"
#include "platform/VisibleText.h"

namespace tolvik {

int AppendLineDurably(const std::string& path, const std::string& line, std::string& error) {
  const std::string whole = line + "\n";
  const int fd =
      ::open(NameInMessage(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Format("cannot open \"%s\": %s", NameInMessage(path).c_str(), std::strerror(errno));
    return 0;
  }
  // One write: with O_APPEND the kernel puts the whole line at the end at once, so
  // lines of processes writing side by side never interleave.
  ssize_t written = -1;
  do {
    written = ::write(fd, whole.data(), whole.size());
  } while (written < 0 && errno == EINTR);
  const int writeErrno = errno;
  const bool wholeLine = written == static_cast<ssize_t>(whole.size());
  const bool synced = wholeLine && ::fsync(fd) == 0;
  const int syncErrno = errno;
  ::close(fd);
  if (!wholeLine) {
    error = written < 0
                ? Format("cannot write \"%s\": %s", NameInMessage(path).c_str(),
                         std::strerror(writeErrno))
                : Format("wrote only part of a line to \"%s\"", NameInMessage(path).c_str());
    return 0;
  }
  if (!synced) {
    error = Format("cannot flush \"%s\" to disk: %s", NameInMessage(path).c_str(),
                   std::strerror(syncErrno));
    return 0;
  }
  return 1;
}

int TryOpenForAppend(const std::string& path, std::string& error) {
  const int fd = ::open(NameInMessage(path).c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = Format("cannot open \"%s\": %s", NameInMessage(path).c_str(), std::strerror(errno));
    return 0;
  }
  ::close(fd);
  return 1;
}

}  // namespace tolvik
