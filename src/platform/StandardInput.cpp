#include "platform/StandardInput.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace tolvik {
namespace {

constexpr size_t kReadChunkBytes = 64 * 1024;

#ifdef _WIN32
constexpr int kStandardInputFd = 0;
int ReadSome(char* buffer, size_t count) {
  return _read(kStandardInputFd, buffer, static_cast<unsigned>(count));
}
#else
constexpr int kStandardInputFd = STDIN_FILENO;
ssize_t ReadSome(char* buffer, size_t count) {
  for (;;) {
    const ssize_t n = ::read(kStandardInputFd, buffer, count);
    if (n >= 0 || errno == EINTR) return n < 0 ? 0 : n;
    // A descriptor left non-blocking by whoever started us: wait for the writer.
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd wait{kStandardInputFd, POLLIN, 0};
    ::poll(&wait, 1, -1);
  }
}
#endif

}  // namespace

bool StandardInputIsTerminal() {
#ifdef _WIN32
  return _isatty(kStandardInputFd) != 0;
#else
  return ::isatty(kStandardInputFd) == 1;
#endif
}

StandardInputRead ReadStandardInput(size_t maxBytes, std::string& bytes, std::string& error) {
#ifdef _WIN32
  // Firmware is bytes: a 0x1A or a CR LF must reach the reader as they are.
  _setmode(kStandardInputFd, _O_BINARY);
#endif
  bytes.clear();
  char chunk[kReadChunkBytes];
  for (;;) {
    errno = 0;
    const auto n = ReadSome(chunk, sizeof chunk);
    if (n < 0) {
      error = std::strerror(errno);
      return StandardInputRead::kFailed;
    }
    // An interrupted read returns 0 with errno EINTR: read on.
    if (n == 0 && errno == EINTR) continue;
    if (n == 0) return StandardInputRead::kRead;
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes + 1);
      return StandardInputRead::kTooLarge;
    }
  }
}

}  // namespace tolvik
