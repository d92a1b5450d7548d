#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// What the tests of the tolvik program read back from the files and output it
// leaves, shared by the test files of this folder.
namespace tolvik::binary_facts {

// The VELKAN flash window of a 5512, as the simulator's flash files hold it.
inline constexpr uint32_t kLinBase = 0x80000;
inline constexpr uint32_t kLin5512Size = 96256;

// How long a test waits, in seconds, for the program to reach a point it must reach.
inline constexpr double kPatience = 60;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The SHA-256 of the file as coreutils computes it, apart from the program's own code;
// "" when it cannot be read.
inline std::string Sha256Of(const std::string& path) {
  std::string digest;
  if (FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r")) {
    char text[65] = {};
    if (std::fread(text, 1, 64, pipe) == 64) digest = text;
    pclose(pipe);
  }
  return digest;
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace tolvik::binary_facts
