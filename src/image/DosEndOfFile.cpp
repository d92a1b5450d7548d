#include "image/DosEndOfFile.h"

namespace tolvik {

namespace {

constexpr char kControlZ = '\x1A';

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool IsDosEndOfFile(std::string_view line, bool last) {
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return last && line.size() == 1 && line.front() == kControlZ;
}

}  // namespace tolvik
