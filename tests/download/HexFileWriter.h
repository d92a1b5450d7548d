#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tolvik::testing {

// A block of bytes the test puts into a HEX file at `address`.
struct HexBlock {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

// Writes Intel HEX the way common tools do: records of at most 16 bytes that never
// cross a 64 KiB boundary, a type-02 segment record wherever the upper address bits
// change, CRLF line ends and the end record. Without `splitAt64k` a record may run
// across a 64 KiB boundary, as some tools write them.
inline void WriteHexFile(const std::string& path, const std::vector<HexBlock>& blocks,
                         bool splitAt64k = true) {
  std::ofstream out(path, std::ios::binary);
  auto record = [&](uint8_t type, uint16_t address, const uint8_t* data, size_t count) {
    uint8_t sum = static_cast<uint8_t>(count + (address >> 8) + (address & 0xFF) + type);
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(count), address, type);
    out << text;
    for (size_t i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, "%02X", data[i]);
      out << text;
      sum = static_cast<uint8_t>(sum + data[i]);
    }
    std::snprintf(text, sizeof text, "%02X", static_cast<uint8_t>(-sum));
    out << text << "\r\n";
  };
  uint32_t segment = 0;
  for (const HexBlock& block : blocks) {
    size_t i = 0;
    while (i < block.bytes.size()) {
      const uint32_t address = block.address + static_cast<uint32_t>(i);
      if ((address & 0xF0000) != segment) {
        segment = address & 0xF0000;
        const uint8_t value[2] = {static_cast<uint8_t>(segment >> 12), 0};
        record(0x02, 0, value, 2);
      }
      size_t count = std::min<size_t>(16, block.bytes.size() - i);
      if (splitAt64k) count = std::min<size_t>(count, 0x10000 - (address & 0xFFFF));
      record(0x00, static_cast<uint16_t>(address), &block.bytes[i], count);
      i += count;
    }
  }
  out << ":00000001FF\r\n";
}

// Bytes that differ from their neighbours and from the erased state, so a byte in
// the wrong place or a missing write shows.
inline std::vector<uint8_t> PatternBytes(size_t count, uint8_t seed) {
  std::vector<uint8_t> bytes(count);
  uint32_t x = 0x9E3779B9u * (seed + 1u);
  for (size_t i = 0; i < count; ++i) {
    x = x * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

}  // namespace tolvik::testing
