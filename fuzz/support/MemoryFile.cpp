#include "support/MemoryFile.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "support/FuzzCheck.h"

namespace tolvik::fuzz {

#ifdef _WIN32

MemoryFile::MemoryFile()
    : path_((std::filesystem::temp_directory_path() /
             ("tolvik-fuzz-" + std::to_string(GetCurrentProcessId()) + ".bin"))
                .string()) {}

MemoryFile::~MemoryFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

const std::string& MemoryFile::Hold(const uint8_t* data, size_t size) {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  FUZZ_CHECK(out.good());
  return path_;
}

#else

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

#endif

}  // namespace tolvik::fuzz
