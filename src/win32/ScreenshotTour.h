#pragma once
#include <string>

namespace tolvik {

class MainDialog;

// With TOLVIK_SCREENSHOT_DIR set, the program shows itself at work for the
// documentation instead of waiting for a user, as the Linux programs do: it
// configures, browses to the file named by TOLVIK_SCREENSHOT_HEX, runs Start,
// Flash and Run, and writes pictures of the Configuration dialog, the main window
// and the About box into that directory as <program>-<what>.bmp, and the log as
// <program>-log.txt (through Save Log). Returns the exit status: 1 when a picture
// or the log could not be written or a message box came up.
bool ScreenshotTourAsked();
int RunScreenshotTour(MainDialog& window, const std::string& program);

}  // namespace tolvik
