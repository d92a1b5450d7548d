#include "image/FirmwareFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "image/HexReader.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "platform/RegularFile.h"

namespace tolvik {

FirmwareFile::FirmwareFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

FirmwareFile::~FirmwareFile() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FirmwareFile::ReadHead(char* buffer, size_t count) const {
  size_t done = 0;
  while (fd_ >= 0 && done < count) {
    const ssize_t n = ::pread(fd_, buffer + done, count - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool ReadFirmwareFile(const std::string& path, size_t maxBytes, std::string& bytes,
                      const char* tooLargeText) {
  switch (ReadRegularFile(path, maxBytes, bytes)) {
    case FileReadResult::kRead:
      return true;
    case FileReadResult::kNotRegular:
      RefuseLoad(kTextNotRegularFile);
      return false;
    case FileReadResult::kTooLarge:
      RefuseLoad(tooLargeText != nullptr ? tooLargeText : kTextTableFull);
      return false;
    case FileReadResult::kMissing:
    case FileReadResult::kFailed:
      break;
  }
  // As for a HEX file: the table of the previous load stays, without its bytes.
  FailLoad(kTextFileOpenError);
  return false;
}

}  // namespace tolvik
