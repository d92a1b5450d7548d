#include "platform/Utf8Path.h"

#ifdef _WIN32
#include "platform/WideText.h"
#endif

namespace tolvik {

// A char8_t source is taken as UTF-8 on every system: on Linux its bytes are kept
// as they are, on Windows they become the UTF-16 name.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::FILE* OpenFileUtf8(const std::string& utf8Path, const char* mode) {
#ifdef _WIN32
  return _wfopen(WideFromUtf8(utf8Path).c_str(), WideFromUtf8(mode).c_str());
#else
  return std::fopen(utf8Path.c_str(), mode);
#endif
}

}  // namespace tolvik
