#pragma once
// The core's texts are Windows-1252 bytes ("Can\xB4t", "Inf&o \xFC" "ber") and its
// paths UTF-8; the window's controls take UTF-16. The conversion happens here, at
// the edge of the windows, as src/qt does for Qt's strings.
#include <string>

namespace tolvik {

std::wstring WideFromCp1252(const std::string& cp1252);
std::string Cp1252FromWide(const std::wstring& wide);

// A line for the log as tolvik shows it everywhere: line breaks and control
// characters of outside texts (a file name, a target's identity) made visible.
std::wstring VisibleWideFromCp1252(const std::string& cp1252);
std::wstring VisibleWideFromUtf8(const std::string& utf8);

}  // namespace tolvik
