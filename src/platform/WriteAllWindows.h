#pragma once
#include <windows.h>

#include <string>

namespace tolvik {

// Writes all of `bytes` to the open `file`, again after a partial write; false on
// the first failure (GetLastError says why).
bool WriteAllToHandle(HANDLE file, const std::string& bytes);

}  // namespace tolvik
