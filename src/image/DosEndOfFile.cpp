/*
 * Recognizes a lone Ctrl-Z, after trailing blanks are trimmed, on the last non-blank line as DOS
 * end-of-file.
 */
#include "image/DosEndOfFile.h"

#include "image/HexText.h"

namespace tolvik {

namespace {

constexpr char kControlZ = '\x1A';

}  // namespace

bool IsDosEndOfFile(std::string_view line, bool last) {
  while (!line.empty() && IsAsciiBlank(static_cast<unsigned char>(line.back())))
    line.remove_suffix(1);
  return last && line.size() == 1 && line.front() == kControlZ;
}

}  // namespace tolvik
