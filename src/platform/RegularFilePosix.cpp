// The guarded read of a user-named file on Linux: a non-blocking open, the type
// judged on the open descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/RegularFile.h"

namespace tolvik {
namespace {

constexpr size_t kReadChunkBytes = 64 * 1024;

// The error number of the last open or read that failed; 0 after one that did not.
thread_local int lastFailure = 0;

FileReadResult Failed(FileReadResult result) {
  lastFailure = errno;
  return result;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

FileReadResult Judge(const struct stat& info, size_t maxBytes) {
  if (!S_ISREG(info.st_mode)) return FileReadResult::kNotRegular;
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return FileReadResult::kTooLarge;
  return FileReadResult::kRead;
}

// O_NONBLOCK keeps the open of a FIFO without a writer from waiting for one.
FileReadResult OpenChecked(const std::string& path, size_t maxBytes, int& fd) {
  lastFailure = 0;
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return Failed(errno == ENOENT || errno == ENOTDIR ? FileReadResult::kMissing
                                                      : FileReadResult::kFailed);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Failed(FileReadResult::kFailed);
  return Judge(info, maxBytes);
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  int fd = -1;
  const FileReadResult opened = OpenChecked(path, maxBytes, fd);
  Descriptor file(fd);
  if (opened != FileReadResult::kRead) return opened;
  // The size seen at open is the usual size read: one allocation instead of many.
  struct stat info {};
  size_t seen = 0;
  if (::fstat(file.Get(), &info) == 0 && info.st_size > 0) seen = static_cast<size_t>(info.st_size);
  bytes.reserve(seen);

  // Read to the end rather than to the size seen at open: a file that grows meanwhile
  // is still held to the limit, one that shrinks is read as it now is. The chunk is
  // no larger than that size and one byte more (which finds the end), so a small
  // file costs no large buffer.
  std::vector<char> chunk(std::min(kReadChunkBytes, seen + 1));
  for (;;) {
    const ssize_t n = ::read(file.Get(), chunk.data(), chunk.size());
    if (n == 0) return FileReadResult::kRead;
    if (n < 0) {
      if (errno == EINTR) continue;
      lastFailure = errno;
      bytes.clear();
      return FileReadResult::kFailed;
    }
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      bytes.clear();
      return FileReadResult::kTooLarge;
    }
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
}

FileReadResult ReadRegularFileHead(const std::string& path, size_t count, std::string& head) {
  head.clear();
  int fd = -1;
  const FileReadResult opened = OpenChecked(path, SIZE_MAX, fd);
  Descriptor file(fd);
  if (opened != FileReadResult::kRead) return opened;
  head.resize(count);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(file.Get(), head.data() + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      lastFailure = errno;
      head.clear();
      return FileReadResult::kFailed;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  head.resize(done);
  return FileReadResult::kRead;
}

std::string LastFileReadCause() { return lastFailure != 0 ? std::strerror(lastFailure) : ""; }

FileReadResult CheckRegularFile(const std::string& path, size_t maxBytes) {
  int fd = -1;
  const FileReadResult opened = OpenChecked(path, maxBytes, fd);
  Descriptor file(fd);
  return opened;
}

}  // namespace tolvik
