#pragma once
#include <functional>
#include <string>

namespace tolvik {

// The box the HEX reader shows for a line whose checksum does not add up. The line
// is dropped and the rest of the file loaded, so the download goes on without it.
inline constexpr const char* kBoxChecksumFailure = "checksum failure";

struct LoadReport {
  int boxes = 0;
  bool droppedLine = false;  // a "checksum failure" box was among them
};

// Loads `projectState.hexFilePath` as a download prepares it (for LIN also with
// the word at 0x14 set aside and the flash image built), without a dongle. Each
// message box of the load is handed to `showBox` (Windows-1252).
LoadReport LoadLikeADownload(const std::function<void(const std::string& cp1252)>& showBox);

}  // namespace tolvik
