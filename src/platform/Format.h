#pragma once
#include <string>

namespace tolvik {

// printf-style formatting into a std::string; the system's texts carry their own
// printf formats ("   Erasing %d pages of 512 bytes each."), so they are used as is.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tolvik
