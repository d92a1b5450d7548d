#pragma once
#include <string>
#include <string_view>

namespace tolvik {

// Text from outside the program (file names, the target's and the dongle's texts,
// a worker's lines, the contents of a refused line) as a terminal or a window's
// log may show it: every control character is made visible, so such text can
// neither colour the screen, retitle the window, clear it, move the cursor nor
// begin a line that looks like the program's own. ESC becomes \e, the usual ones
// \n \r \t \a \b \f \v \0, any other C0 or DEL \xNN; the C1 controls (U+0080 to
// U+009F) \u0080 to \u009f, and a byte that is not UTF-8 \xNN. Everything else,
// backslashes included, is kept as it is. `utf8` is UTF-8 (or meant to be).
std::string VisibleText(std::string_view utf8);

// The same for a text of several lines: its line feeds stay line feeds.
std::string VisibleLines(std::string_view utf8);

// A name from outside (a file's path) as part of a message: its line feeds and
// carriage returns become \n and \r, so the message keeps the lines it was written
// with and none of them can pass for a line of the program's own. The other control
// characters stay, for the edges to show (VisibleLines) or to escape (JSON).
std::string NameInMessage(std::string_view name);

}  // namespace tolvik
