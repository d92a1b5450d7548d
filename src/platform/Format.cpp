/*
 * Formats printf-style into a std::string, measuring the length first and then writing exactly
 * that much.
 */
#include "platform/Format.h"

#include <cstdarg>
#include <cstdio>

namespace tolvik {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // A formatting error (negative) or empty output returns an empty string.
  if (needed > 0) {
    out.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
  }
  va_end(args);
  return out;
}

}  // namespace tolvik
