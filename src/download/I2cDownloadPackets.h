#pragma once
#include <cstdint>
#include <vector>

#include "link/I2cPackets.h"

namespace tolvik {

// The download packets the I2C sequence sends, in the packet format of the link.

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
