#pragma once
#include <cstdint>

// The simulator checks what it receives with its own arithmetic, never the link's,
// so a fault in how the PC builds a frame cannot be mirrored on both sides.
namespace tolvik::sim {

// LIN checksum over `count` bytes: add with end-around carry, then complement.
// Classic frames pass only the data bytes, enhanced frames the PID first.
uint8_t LinSum(const uint8_t* bytes, uint32_t count, uint8_t firstAddend = 0);
uint8_t LinChecksumOf(const uint8_t* bytes, uint32_t count, uint8_t firstAddend = 0);

// True when the I2C download packet's bytes from N to the checksum add up to 0.
bool I2cPacketSumIsZero(const uint8_t* packet, uint32_t length);

// Verify packets carry each expected byte rotated left by 3 bits; this undoes it.
inline uint8_t RotateRight3(uint8_t b) { return static_cast<uint8_t>((b >> 3) | (b << 5)); }

}  // namespace tolvik::sim
