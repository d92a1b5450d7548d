/*
 * Checksum arithmetic the simulated targets use to check what they receive.
 */
#include "sim/SimChecksums.h"

namespace tolvik::sim {

uint8_t LinSum(const uint8_t* bytes, uint32_t count, uint8_t firstAddend) {
  unsigned sum = firstAddend;
  for (uint32_t i = 0; i < count; ++i) {
    sum += bytes[i];
    // End-around carry: 0xF0 + 0x20 = 0x110 becomes 0x11.
    if (sum > 0xFF) sum -= 0xFF;
  }
  return static_cast<uint8_t>(sum);
}

uint8_t LinChecksumOf(const uint8_t* bytes, uint32_t count, uint8_t firstAddend) {
  return static_cast<uint8_t>(~LinSum(bytes, count, firstAddend));
}

bool I2cPacketSumIsZero(const uint8_t* packet, uint32_t length) {
  uint8_t sum = 0;
  // Starts at index 2, the length byte, and adds modulo 256.
  for (uint32_t i = 2; i < length; ++i) sum = static_cast<uint8_t>(sum + packet[i]);
  return sum == 0;
}

}  // namespace tolvik::sim
