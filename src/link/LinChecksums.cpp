/*
 * Computes LIN checksums as the complement of an end-around-carry sum; for example, 200 plus 100
 * gives 300 minus 255, which is 45. The offsets skip the leading transfer command byte.
 */
#include "link/LinFrames.h"

namespace tolvik {

uint8_t LinCarrySum(const uint8_t* bytes, uint32_t count) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) {
    sum += bytes[i];
    if (sum > 255) sum -= 255;
  }
  return static_cast<uint8_t>(sum);
}

uint8_t LinClassicChecksum(const uint8_t* message) {
  return static_cast<uint8_t>(~LinCarrySum(message + 2, 8));
}

uint8_t LinEnhancedChecksum(const uint8_t* message) {
  return static_cast<uint8_t>(~LinCarrySum(message + 1, 9));
}

uint8_t LinEnhancedChecksumTail(const uint8_t* buffer, uint32_t length) {
  return static_cast<uint8_t>(~LinCarrySum(buffer + length - 9, 9));
}

}  // namespace tolvik
