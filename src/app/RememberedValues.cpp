// The window's place and the recent files, kept for the user between runs.
#include "app/DownloaderDialog.h"

namespace tolvik {

void DownloaderDialog::RememberGeometry(const WindowMemory::Geometry& geometry) {
  memory_.geometry = geometry;
  SaveWindowMemoryFile();
}

void DownloaderDialog::SaveWindowMemoryFile() {
  // Only a convenience is lost when this file cannot be written; the settings file
  // reports its own failures.
  if (!windowMemoryPath_.empty()) SaveWindowMemory(windowMemoryPath_, memory_, variant_);
}

}  // namespace tolvik
