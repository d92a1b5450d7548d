#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tolvik::e2e {

// The example firmware of the checkout, and the firmware the ARM toolchain made for
// the tests in every form tolvik reads.
inline const std::string kExamples = TOLVIK_EXAMPLES_DIR;
inline const std::string kFirmware = TOLVIK_FIRMWARE_DIR;

// The simulator's flash windows: I2C from 0; LIN from 0x80000, a 5512's.
inline constexpr uint32_t kI2cSize = 63488;
inline constexpr uint32_t kLinBase = 0x80000;
inline constexpr uint32_t kLin5512Size = 96256;

// Writes `bytes` as the whole of the file at `path`.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tolvik::e2e
