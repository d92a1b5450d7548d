#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvik {

// Download packets of the I2C target: 07 0E, N, command, address (most significant
// byte first), data, checksum. N counts command, address and data; the checksum
// makes bytes 2 to the end add up to 0 modulo 256.
inline constexpr uint8_t kI2cStartByte1 = 0x07;
inline constexpr uint8_t kI2cStartByte2 = 0x0E;
inline constexpr uint8_t kI2cCommandErase = 0x45;   // 'E'
inline constexpr uint8_t kI2cCommandWrite = 0x57;   // 'W'
inline constexpr uint8_t kI2cCommandVerify = 0x56;  // 'V'
// Bytes N counts besides the data: command and four address bytes.
inline constexpr uint8_t kI2cHeaderCountBytes = 5;
// Start bytes, N and checksum: the bytes of a packet that N does not count.
inline constexpr uint32_t kI2cFramingBytes = 4;

std::vector<uint8_t> BuildI2cPacket(uint8_t command, uint32_t address, const uint8_t* data,
                                    size_t count);

// Erase of the whole flash: address 0, data byte 0.
std::vector<uint8_t> BuildI2cEraseAllPacket();
// Erase of the one 512-byte page `page`: its address, data byte 1.
std::vector<uint8_t> BuildI2cErasePagePacket(uint32_t page);
std::vector<uint8_t> BuildI2cWritePacket(uint32_t address, const std::vector<uint8_t>& data);
// The verify packet carries the expected bytes each rotated left by 3 bits; the
// target compares them with what its flash holds.
std::vector<uint8_t> BuildI2cVerifyPacket(uint32_t address, const std::vector<uint8_t>& data);

uint8_t RotateLeft3(uint8_t byte);

}  // namespace tolvik
