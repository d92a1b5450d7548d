/*
 * Backs each fuzz input with a file that readers open by path. On Linux it is a memfd reached
 * through /proc/self/fd; on Windows it is a delete-on-close temporary file named after the process
 * id. Hold rewrites the content from offset 0 and cuts the file at the new length, so a shorter
 * input leaves no tail of the one before. Every failed system call aborts the run through
 * FUZZ_CHECK.
 */
#include "support/MemoryFile.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <filesystem>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "support/FuzzCheck.h"

namespace tolvik::fuzz {

#ifdef _WIN32

// FILE_FLAG_DELETE_ON_CLOSE removes the file once the destructor closes the handle.
MemoryFile::MemoryFile()
    : path_((std::filesystem::temp_directory_path() /
             ("tolvik-fuzz-" + std::to_string(GetCurrentProcessId()) + ".bin"))
                .string()) {
  // The readers open the file by its path while this handle stays open: they share
  // reading, writing and deleting.
  handle_ = CreateFileW(std::filesystem::path(path_).c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                        nullptr);
  FUZZ_CHECK(handle_ != INVALID_HANDLE_VALUE);
}

MemoryFile::~MemoryFile() { CloseHandle(handle_); }

const std::string& MemoryFile::Hold(const uint8_t* data, size_t size) {
  LARGE_INTEGER start{};
  // Rewinding is needed because the handle's pointer still sits at the end of the previous input.
  FUZZ_CHECK(SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN));
  size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    // Writes go in chunks of at most 1 MiB, so each count fits a DWORD. The check written > 0
    // stops a loop that would never advance.
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 20));
    FUZZ_CHECK(WriteFile(handle_, data + done, asked, &written, nullptr) && written > 0);
    done += written;
  }
  // Cuts the file at the pointer, just past the new bytes.
  FUZZ_CHECK(SetEndOfFile(handle_));
  return path_;
}

#else

MemoryFile::MemoryFile() : fd_(::memfd_create("tolvik-fuzz", MFD_CLOEXEC)) {
  FUZZ_CHECK(fd_ >= 0);
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

const std::string& MemoryFile::Hold(const uint8_t* data, size_t size) {
  // Truncating first, then writing at explicit offsets, leaves the length exactly at size.
  FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
  size_t done = 0;
  while (done < size) {
    // pwrite may write fewer bytes than asked, and the loop resumes at the new offset.
    const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    FUZZ_CHECK(n > 0);
    done += static_cast<size_t>(n);
  }
  return path_;
}

#endif

}  // namespace tolvik::fuzz
