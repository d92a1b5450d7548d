#include "support/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include "support/FuzzCheck.h"

namespace tolvik::fuzz {

MemoryFile::MemoryFile() : fd_(::memfd_create("tolvik-fuzz", MFD_CLOEXEC)) {
  FUZZ_CHECK(fd_ >= 0);
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

const std::string& MemoryFile::Hold(const uint8_t* data, size_t size) {
  FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    FUZZ_CHECK(n > 0);
    done += static_cast<size_t>(n);
  }
  return path_;
}

}  // namespace tolvik::fuzz
