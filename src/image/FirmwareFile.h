#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// A firmware file opened for reading only when it is a regular file: the open does
// not wait (a FIFO without a writer), and the type is checked on the open file, so a
// device or pipe put in its place after any earlier look is still refused.
class FirmwareFile {
 public:
  explicit FirmwareFile(const std::string& path);
  ~FirmwareFile();
  FirmwareFile(const FirmwareFile&) = delete;
  FirmwareFile& operator=(const FirmwareFile&) = delete;

  // The descriptor, or -1 when the path is no regular file that can be opened.
  int Descriptor() const { return fd_; }
  // Reads up to `count` bytes from the start; the number read.
  size_t ReadHead(char* buffer, size_t count) const;

 private:
  int fd_ = -1;
};

// Reads up to `count` bytes from the start of the firmware file at `path`, from
// the snapshot when one is held (FirmwareSnapshot); the number read. `regular` says
// whether there is a regular file to read at all.
size_t ReadFirmwareHead(const std::string& path, char* buffer, size_t count, bool& regular);

// Reads the whole of a firmware file of at most `maxBytes` into `bytes`; false
// when there is none to read, the load refused or failed with the HEX reader's
// boxes (not a regular file, cannot be opened) or `tooLargeText` (the HEX reader's
// "HEX-File too large" unless a format names its own).
bool ReadFirmwareFile(const std::string& path, size_t maxBytes, std::string& bytes,
                      const char* tooLargeText = nullptr);

}  // namespace tolvik
