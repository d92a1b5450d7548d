#pragma once
#include <cstdint>
#include <vector>

namespace tolvik {

// Download packet: start bytes 07 0E, N (command byte to last data byte), the
// command letter, a 32-bit address most significant byte first, the data, and a
// checksum that makes bytes 2 to N+3 add up to 0 modulo 256.
inline constexpr uint8_t kI2cStartByte1 = 0x07;
inline constexpr uint8_t kI2cStartByte2 = 0x0E;
inline constexpr uint32_t kI2cPacketOverheadBytes = 4;  // start bytes, N, checksum
inline constexpr uint32_t kI2cCommandAndAddressBytes = 5;
// N is one byte: 5 + data bytes must stay within it.
inline constexpr uint32_t kI2cMaxDataBytes = 255 - kI2cCommandAndAddressBytes;

inline constexpr uint8_t kI2cErase = 0x45;   // 'E'
inline constexpr uint8_t kI2cWrite = 0x57;   // 'W'
inline constexpr uint8_t kI2cVerify = 0x56;  // 'V'
inline constexpr uint8_t kI2cRun = 0x52;     // 'R'

// Two's complement of the 8-bit sum of bytes 2 to N+2 of a packet whose byte 2
// already holds N.
uint8_t I2cPacketChecksum(const uint8_t* packet);

// The complete packet, N + 4 bytes; empty when `count` exceeds kI2cMaxDataBytes,
// since N would no longer fit its byte.
std::vector<uint8_t> BuildI2cPacket(uint8_t command, uint32_t address, const uint8_t* data,
                                    uint32_t count);

int IdentifyI2cTarget();

}  // namespace tolvik
