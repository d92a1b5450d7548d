#include "image/FirmwareFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/FirmwareSnapshot.h"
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

size_t ReadFirmwareHead(const std::string& path, char* buffer, size_t count, bool& regular) {
  if (const std::string* held = HeldFirmwareBytes(path)) {
    regular = true;
    const size_t length = std::min(count, held->size());
    std::memcpy(buffer, held->data(), length);
    return length;
  }
  const FirmwareFile file(path);
  regular = file.Descriptor() >= 0;
  return file.ReadHead(buffer, count);
}

bool ReadFirmwareFile(const std::string& path, size_t maxBytes, std::string& bytes,
                      const char* tooLargeText) {
  // The bytes the command read once, whatever lies on the disk now.
  if (const std::string* held = HeldFirmwareBytes(path)) {
    if (held->size() > maxBytes) {
      RefuseLoad(tooLargeText != nullptr ? tooLargeText : kTextTableFull);
      return false;
    }
    bytes = *held;
    return true;
  }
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
