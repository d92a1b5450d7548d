#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace tolvik {

// A parameterised case's name in the test list, from the words that describe it:
// "bad first start byte" becomes BadFirstStartByte, "erase-all at 0x200" EraseAllAt0x200.
// Spaces and hyphens start a word; other signs are left out.
inline std::string CaseName(std::string_view words) {
  std::string name;
  bool wordStart = true;
  for (char c : words) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '-') {
      wordStart = true;
    } else if (std::isalnum(byte)) {
      name.push_back(wordStart ? static_cast<char>(std::toupper(byte)) : c);
      wordStart = false;
    }
  }
  return name;
}

}  // namespace tolvik
