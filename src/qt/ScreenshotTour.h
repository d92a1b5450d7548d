#pragma once
#include <QString>

namespace tolvik {

class MainWindow;

// With TOLVIK_SCREENSHOT_DIR set, the program shows itself at work for the
// documentation instead of waiting for a user: it configures, browses to the file
// named by TOLVIK_SCREENSHOT_HEX, runs Start, Flash and Run, writes pictures of the
// Configuration dialog, of the main window and of the About box, and of the
// program icon, into that directory, and ends (exit status 1 if a picture could not
// be written). Without the variable nothing happens.
void ScheduleScreenshotTourIfAsked(MainWindow& window, const QString& program);

}  // namespace tolvik
