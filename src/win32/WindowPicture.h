#pragma once
#include <windows.h>

#include <string>

namespace tolvik {

// Writes what the screen shows of `window` (frame and caption included) to `path`
// (UTF-8) as a 24-bit BMP file, the one picture format Windows writes without a
// library. Returns false when the file cannot be written.
bool SaveWindowPicture(HWND window, const std::string& path);

}  // namespace tolvik
