#pragma once
#include <windows.h>

namespace tolvik {

// Writers of one file take turns by a lock on the byte at this high offset, far
// beyond any contents: Windows locks keep reads and writes out of what they cover,
// and the holder itself must read and write the contents freely. The system drops
// the lock should its holder die.
inline constexpr DWORD kTurnByteHigh = 0xFFFFFFF0;

}  // namespace tolvik
