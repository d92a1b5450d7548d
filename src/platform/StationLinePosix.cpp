// A line from the station on a worker's standard input, on Linux: poll, then read.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Format.h"
#include "platform/StationLine.h"

namespace tolvik {

std::optional<std::string> ReadStationLine(uint32_t waitMs, std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = Format("the station handed no answer within %u s", waitMs / 1000);
      return std::nullopt;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      error = Format("cannot wait for the station: %s", std::strerror(errno));
      return std::nullopt;
    }
    if (ready == 0) continue;
    // Byte by byte: what follows the line end is the next board's, left in the pipe.
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = "the station closed its pipe";
      return std::nullopt;
    }
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace tolvik
