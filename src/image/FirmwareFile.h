#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// Reads up to `count` bytes from the start of the firmware file at `path` into
// `head`, from the snapshot when one is held (FirmwareSnapshot); false when there
// is no regular file to read at all.
bool ReadFirmwareHead(const std::string& path, size_t count, std::string& head);

// Reads the whole of a firmware file of at most `maxBytes` into `bytes`; false
// when there is none to read, the load refused or failed with the HEX reader's
// boxes (not a regular file, cannot be opened) or `tooLargeText` (the HEX reader's
// "HEX-File too large" unless a format names its own).
bool ReadFirmwareFile(const std::string& path, size_t maxBytes, std::string& bytes,
                      const char* tooLargeText = nullptr);

}  // namespace tolvik
