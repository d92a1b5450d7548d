#pragma once
#include <optional>
#include <string>

namespace tolvik {

// The firmware file as a command read it, once. While a snapshot of a path is
// held, every load of that path (its form, its records) works from these bytes and
// not from the disk: what the check before the download accepted is what the
// download sends, and what the board record's SHA-256 names, even when the file is
// replaced on the disk meanwhile. One snapshot at a time.
class FirmwareSnapshot {
 public:
  // Reads the file; holds nothing when it is no regular file that can be read, so
  // the loads meet the file on the disk and refuse it with their own boxes.
  explicit FirmwareSnapshot(const std::string& path);
  ~FirmwareSnapshot();
  FirmwareSnapshot(const FirmwareSnapshot&) = delete;
  FirmwareSnapshot& operator=(const FirmwareSnapshot&) = delete;

  // The SHA-256 of the bytes read, 64 lower-case hex digits; nullopt when nothing
  // could be read.
  std::optional<std::string> Sha256() const;
};

// The bytes held for `path`, or nullptr when the loads read it from the disk.
const std::string* HeldFirmwareBytes(const std::string& path);

}  // namespace tolvik
