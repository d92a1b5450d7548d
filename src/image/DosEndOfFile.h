#pragma once
#include <string_view>

namespace tolvik {

// Tools of the DOS era end a text file with Ctrl-Z (0x1A), the end-of-file mark of
// CP/M and DOS. After a file's end record that mark, alone on the last line that
// holds anything, is no record and nothing lost: true for it. `line` is the line
// without its leading blanks; `last` tells that only blanks follow it.
bool IsDosEndOfFile(std::string_view line, bool last);

}  // namespace tolvik
