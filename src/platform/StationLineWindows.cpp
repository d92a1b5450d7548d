// A line from the station on a worker's standard input, on Windows: the pipe is
// looked at until bytes wait in it, then read.
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/Format.h"
#include "platform/StationLine.h"

namespace tolvik {

namespace {
// An anonymous pipe cannot be waited on; a look every 10 ms answers at once by a
// person's measure and costs nothing.
constexpr auto kLookEvery = std::chrono::milliseconds(10);
}  // namespace

std::optional<std::string> ReadStationLine(uint32_t waitMs, std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) {
      error = "the station closed its pipe";
      return std::nullopt;
    }
    if (waiting == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        error = Format("the station handed no answer within %u s", waitMs / 1000);
        return std::nullopt;
      }
      std::this_thread::sleep_for(kLookEvery);
      continue;
    }
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(input, &c, 1, &got, nullptr) || got == 0) {
      error = "the station closed its pipe";
      return std::nullopt;
    }
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace tolvik
