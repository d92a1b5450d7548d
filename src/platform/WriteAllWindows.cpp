#include "platform/WriteAllWindows.h"

#include <algorithm>

namespace tolvik {

namespace {

// WriteFile takes a 32-bit count; what is written here is far smaller.
constexpr size_t kMostBytesPerWrite = 1u << 30;

}  // namespace

bool WriteAllToHandle(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMostBytesPerWrite));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace tolvik
