#pragma once
#include <string>

namespace tolvik {

// Writes all of `bytes` to the open descriptor `fd`, again after an interrupted or
// partial write; 1 when every byte went, 0 on the first failure (errno says why).
int WriteAllToFd(int fd, const std::string& bytes);

}  // namespace tolvik
