#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace tolvik {

// Paths are UTF-8 strings everywhere in tolvik. std::filesystem and the C library
// would read a plain string in the Windows code page instead, so a name such as
// "Prüfstand" is handed to them through these.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen of a UTF-8 path (on Windows through the wide-character open).
std::FILE* OpenFileUtf8(const std::string& utf8Path, const char* mode);

}  // namespace tolvik
