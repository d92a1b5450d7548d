// Standard input as a firmware source on Linux: a terminal told by isatty, the bytes
// read to the end, waiting for the writer when the descriptor came non-blocking.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/StandardInput.h"

namespace tolvik {
namespace {

constexpr size_t kStdinChunkBytes = 64 * 1024;

}  // namespace

bool StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

StandardInputRead ReadStandardInput(size_t maxBytes, std::string& bytes, std::string& error) {
  bytes.clear();
  char chunk[kStdinChunkBytes];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{STDIN_FILENO, POLLIN, 0};
      ::poll(&wait, 1, -1);
      continue;
    }
    if (n < 0) {
      error = std::strerror(errno);
      return StandardInputRead::kFailed;
    }
    if (n == 0) return StandardInputRead::kRead;
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes + 1);
      return StandardInputRead::kTooLarge;
    }
  }
}

}  // namespace tolvik
