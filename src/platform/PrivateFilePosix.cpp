// A private temporary file on Linux: mkstemp in $TMPDIR or /tmp, mode 0600.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/PrivateFile.h"

namespace tolvik {
namespace {

bool CreateWithBytes(const std::string& bytes, std::string& path, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvik-XXXXXX";
  // mkstemp makes the file new (never over one placed there), for its owner alone.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create a temporary file: " + std::string(std::strerror(errno));
    return false;
  }
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write the temporary file " + name + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(name.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    error = "cannot write the temporary file " + name + ": " + std::strerror(errno);
    ::unlink(name.c_str());
    return false;
  }
  path = name;
  return true;
}

}  // namespace

PrivateFile::PrivateFile(const std::string& bytes, std::string& error) {
  if (!CreateWithBytes(bytes, path_, error)) path_.clear();
}

PrivateFile::~PrivateFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace tolvik
