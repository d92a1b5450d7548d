#pragma once
#include <QString>
#include <string>

namespace tolvik {

// The core's texts are Windows-1252 bytes ("Can\xB4t", "Inf&o \xFC" "ber"); Qt shows Unicode.
QString FromCp1252(const std::string& cp1252);
std::string ToCp1252(const QString& text);

// File paths are the file system's own bytes, not Windows-1252: a HEX file in a
// folder named "Entwürfe" must open again exactly as chosen.
QString FromPathBytes(const std::string& path);
std::string ToPathBytes(const QString& path);

}  // namespace tolvik
