#pragma once
#include <string>

namespace tolvik {

// MinGW's C++ library formats as the C standard says (%zu, %lld), while its plain
// `printf` attribute checks formats against Microsoft's older runtime.
#if defined(__MINGW32__)
#define TOLVIK_PRINTF_STYLE gnu_printf
#else
#define TOLVIK_PRINTF_STYLE printf
#endif

// printf-style formatting into a std::string; the system's texts carry their own
// printf formats ("   Erasing %d pages of 512 bytes each."), so they are used as is.
std::string Format(const char* format, ...) __attribute__((format(TOLVIK_PRINTF_STYLE, 1, 2)));

}  // namespace tolvik
