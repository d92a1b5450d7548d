#pragma once
#include <windows.h>

namespace tolvik {

// The program's icon resource (the .rc of each program names it 1); null in a
// program built without it, such as the tests.
inline constexpr int kProgramIconResource = 1;

// The icon at the system's size for a window's caption (small) or Alt+Tab (big).
HICON LoadProgramIcon(bool small);

}  // namespace tolvik
