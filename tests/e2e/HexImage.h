#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tolvik::e2e {

// Firmware for the whole-download tests: the bytes it puts at each address, the
// Intel HEX file that carries them, and the flash a correct download leaves. Kept
// apart from the core's own reader and checksum code, so a fault there cannot hide
// by being mirrored here.
class HexImage {
 public:
  // `count` bytes from `address`, following a simple pattern seeded by `seed`.
  HexImage& Fill(uint32_t address, uint32_t count, uint8_t seed) {
    for (uint32_t i = 0; i < count; ++i) bytes_[address + i] = static_cast<uint8_t>(seed + i * 7);
    return *this;
  }
  HexImage& Put(uint32_t address, std::vector<uint8_t> data) {
    for (uint8_t b : data) bytes_[address++] = b;
    return *this;
  }

  // Writes 16-byte data records (never across a 64 KiB boundary or a gap) with a
  // type-02 record before each new 64 KiB segment, CRLF line ends and the end record.
  // With `repeatEvery` N, every Nth data record is followed by itself again and by a
  // record of its second half: the same bytes given twice, as merged files have them.
  void WriteTo(const std::filesystem::path& path, uint32_t repeatEvery = 0) const {
    std::ofstream out(path, std::ios::binary);
    int64_t segment = 0;
    uint32_t records = 0;
    auto it = bytes_.begin();
    while (it != bytes_.end()) {
      const uint32_t start = it->first;
      if ((start >> 16) != segment) {
        segment = start >> 16;
        const uint16_t value = static_cast<uint16_t>(segment << 12);
        Record(out, 0, 0x02, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
      }
      std::vector<uint8_t> data;
      uint32_t next = start;
      while (it != bytes_.end() && it->first == next && data.size() < 16 &&
             (next >> 16) == (start >> 16)) {
        data.push_back(it->second);
        ++next;
        ++it;
      }
      Record(out, static_cast<uint16_t>(start), 0x00, data);
      if (repeatEvery != 0 && ++records % repeatEvery == 0) {
        Record(out, static_cast<uint16_t>(start), 0x00, data);
        const size_t half = data.size() / 2;
        Record(out, static_cast<uint16_t>(start + half), 0x00, {data.begin() + half, data.end()});
      }
    }
    out << ":00000001FF\r\n";
  }

  // The flash window [base, base + size) after a download onto `initial` (0xFF
  // where empty): every page the file touches erased, then the file's bytes.
  std::vector<uint8_t> ExpectedFlash(uint32_t base, uint32_t size,
                                     std::vector<uint8_t> initial = {}) const {
    initial.resize(size, 0xFF);
    for (const auto& [address, value] : bytes_) {
      const uint32_t pageStart = (address - base) / kPage * kPage;
      std::fill(initial.begin() + pageStart, initial.begin() + pageStart + kPage, 0xFF);
    }
    for (const auto& [address, value] : bytes_) initial[address - base] = value;
    return initial;
  }

  // The LIN image checksum: the sum of the little-endian halfwords of the first
  // page, leaving out the two that hold the word at offset 0x14.
  static uint32_t PageZeroSumWithoutWord14(const std::vector<uint8_t>& flash) {
    uint32_t sum = 0;
    for (uint32_t k = 0; k < kPage / 2; ++k) {
      if (k == 0x14 / 2 || k == 0x16 / 2) continue;
      sum += flash[2 * k] + 256u * flash[2 * k + 1];
    }
    return sum;
  }

  static void PutWord(std::vector<uint8_t>& flash, uint32_t offset, uint32_t word) {
    for (int i = 0; i < 4; ++i) flash[offset + i] = static_cast<uint8_t>(word >> (8 * i));
  }

 private:
  static constexpr uint32_t kPage = 512;

  static void Record(std::ofstream& out, uint16_t address, uint8_t type,
                     const std::vector<uint8_t>& data) {
    uint8_t sum = static_cast<uint8_t>(data.size() + (address >> 8) + address + type);
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address,
                  type);
    out << text;
    for (uint8_t b : data) {
      std::snprintf(text, sizeof text, "%02X", b);
      out << text;
      sum = static_cast<uint8_t>(sum + b);
    }
    std::snprintf(text, sizeof text, "%02X\r\n", static_cast<uint8_t>(-sum) & 0xFF);
    out << text;
  }

  std::map<uint32_t, uint8_t> bytes_;
};

// Reads a whole file as bytes.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tolvik::e2e
