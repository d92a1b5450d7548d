/*
 * Writes a whole string to a POSIX descriptor, looping over partial and interrupted writes until
 * every byte has gone or one fails.
 */
#include "platform/WriteAllPosix.h"

#include <unistd.h>

#include <cerrno>

namespace tolvik {

int WriteAllToFd(int fd, const std::string& bytes) {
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

}  // namespace tolvik
