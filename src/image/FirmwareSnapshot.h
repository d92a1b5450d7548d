#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tolvik {

// The firmware files as a command read them, once. While a snapshot of them is
// held, every load of one of those paths (its form, its records) works from these
// bytes and not from the disk: what the check before the download accepted is what
// the download sends, and what the board record's SHA-256 names, even when a file
// is replaced on the disk meanwhile. One snapshot at a time.
class FirmwareSnapshot {
 public:
  // Reads each file; holds nothing for one that is no regular file that can be
  // read, so the loads meet it on the disk and refuse it with their own boxes.
  // FILE `-` takes the bytes held from standard input (HoldStandardInputFirmware).
  explicit FirmwareSnapshot(const std::vector<std::string>& paths);
  explicit FirmwareSnapshot(const std::string& path)
      : FirmwareSnapshot(std::vector<std::string>{path}) {}
  ~FirmwareSnapshot();
  FirmwareSnapshot(const FirmwareSnapshot&) = delete;
  FirmwareSnapshot& operator=(const FirmwareSnapshot&) = delete;

  // The SHA-256 of each file's bytes, in the order given, 64 lower-case hex digits;
  // nullopt for a file that could not be read.
  std::vector<std::optional<std::string>> Sha256s() const;
  // The first file's.
  std::optional<std::string> Sha256() const;
};

// The bytes held for `path`, or nullptr when the loads read it from the disk.
const std::string* HeldFirmwareBytes(const std::string& path);

// The firmware a command read from standard input for FILE `-`, kept for the whole
// process: standard input can be read only once, and a --repeat loop flashes the
// same bytes board after board. Until it is held, `-` is an ordinary file name.
void HoldStandardInputFirmware(std::string bytes);
const std::string* StandardInputFirmware();

}  // namespace tolvik
