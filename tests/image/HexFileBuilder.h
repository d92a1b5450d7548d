#pragma once
// Builds Intel HEX text for tests: record lines with their checksums, and files on
// disk that are removed again when the test ends.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tolvik::testing {

inline std::string HexLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string line = ":";
  uint32_t sum = 0;
  auto put = [&](uint8_t byte) {
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0xF];
    sum += byte;
  };
  put(static_cast<uint8_t>(data.size()));
  put(static_cast<uint8_t>(address >> 8));
  put(static_cast<uint8_t>(address));
  put(type);
  for (uint8_t byte : data) put(byte);
  put(static_cast<uint8_t>(0x100 - (sum & 0xFF)));
  return line;
}

inline std::string DataLine(uint16_t address, const std::vector<uint8_t>& data) {
  return HexLine(0x00, address, data);
}
// Type 02: base = value × 16. Type 04: base = value × 65536.
inline std::string SegmentLine(uint16_t value) {
  return HexLine(0x02, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}
inline std::string LinearLine(uint16_t value) {
  return HexLine(0x04, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}
inline const std::string kEndLine = ":00000001FF";

// The same line with its checksum off by one.
inline std::string WithBadChecksum(std::string line) {
  line.back() = line.back() == '0' ? '1' : '0';
  return line;
}

// `count` distinct, reproducible bytes.
inline std::vector<uint8_t> Bytes(size_t count, uint8_t seed) {
  std::vector<uint8_t> bytes(count);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

// A scratch directory of the test process, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tolvik-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Writes the lines, each followed by `lineEnd`, and returns the file's path.
  std::string Write(const std::string& name, const std::vector<std::string>& lines,
                    const std::string& lineEnd = "\r\n") const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : lines) out << line << lineEnd;
    return file.string();
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tolvik::testing
