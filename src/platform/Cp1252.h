#pragma once
#include <string>

namespace tolvik {

// Inside the core every text is Windows-1252 ("Can´t" carries byte 0xB4). These
// convert at the edges: the terminal and Qt speak UTF-8.
std::string Cp1252ToUtf8(const std::string& cp1252);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToCp1252(const std::string& utf8);

}  // namespace tolvik
