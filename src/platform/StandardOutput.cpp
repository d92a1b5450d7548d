#include "platform/StandardOutput.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tolvik {

namespace {

constexpr int kStandardOutputFd = 1;
constexpr size_t kBufferBytes = 8192;

// Writes `size` bytes to standard output; 0 on success, else the error number.
int WriteAll(const char* data, size_t size) {
  while (size > 0) {
#ifdef _WIN32
    const int written = ::_write(kStandardOutputFd, data, static_cast<unsigned>(size));
#else
    const ssize_t written = ::write(kStandardOutputFd, data, size);
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// std::cout's buffer: as a file's, and it remembers why the first write failed.
// Once one has failed the stream is bad and writes nothing more, as before.
class WatchedOutput final : public std::streambuf {
 public:
  WatchedOutput() { setp(buffer_, buffer_ + kBufferBytes); }

  int failure = 0;  // the error number of the first failed write, 0 while none

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const size_t size = static_cast<size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + kBufferBytes);
    if (failure != 0) return false;
    if (size == 0) return true;
    failure = WriteAll(buffer_, size);
    return failure == 0;
  }

  char buffer_[kBufferBytes];
};

// Never destroyed: std::cout is flushed at exit, after the statics of this file
// would be gone.
WatchedOutput* watched = nullptr;

}  // namespace

void WatchStandardOutput() {
  if (watched) return;
  std::cout.flush();
  watched = new WatchedOutput;
  std::cout.rdbuf(watched);
}

OutputLoss StandardOutputLoss(std::string& cause) {
  cause.clear();
  if (!watched || watched->failure == 0) {
    return std::cout.good() ? OutputLoss::kNone : OutputLoss::kWriteFailed;
  }
  cause = std::strerror(watched->failure);
  return watched->failure == EPIPE ? OutputLoss::kReaderGone : OutputLoss::kWriteFailed;
}

}  // namespace tolvik
