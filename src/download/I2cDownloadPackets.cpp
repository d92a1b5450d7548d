/*
 * Builds the erase, write and verify packets of the I2C download on top of BuildI2cPacket. The two
 * erase packets differ only in their address and their single data byte. The verify packet sends
 * each expected byte rotated left by three bits.
 */
#include "download/I2cDownloadPackets.h"

#include "state/ProjectState.h"

namespace tolvik {
namespace {
constexpr uint8_t kEraseAllPages = 0;
constexpr uint8_t kEraseOnePage = 1;
}  // namespace

std::vector<uint8_t> BuildI2cEraseAllPacket() {
  const uint8_t pages = kEraseAllPages;
  return BuildI2cPacket(kI2cErase, 0, &pages, 1);
}

std::vector<uint8_t> BuildI2cErasePagePacket(uint32_t page) {
  const uint8_t pages = kEraseOnePage;
  // The page number becomes a byte address by multiplying it by kPageBytes, in 32-bit arithmetic.
  return BuildI2cPacket(kI2cErase, page * kPageBytes, &pages, 1);
}

std::vector<uint8_t> BuildI2cWritePacket(uint32_t address, const std::vector<uint8_t>& data) {
  return BuildI2cPacket(kI2cWrite, address, data.data(), static_cast<uint32_t>(data.size()));
}

std::vector<uint8_t> BuildI2cVerifyPacket(uint32_t address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> rotated(data.size());
  for (size_t i = 0; i < data.size(); ++i) rotated[i] = RotateLeft3(data[i]);
  return BuildI2cPacket(kI2cVerify, address, rotated.data(), static_cast<uint32_t>(rotated.size()));
}

// The shift works in int and the cast drops the high bits, so 0x81 gives (0x408 -> 0x08) | 0x04 =
// 0x0C.
uint8_t RotateLeft3(uint8_t byte) { return static_cast<uint8_t>((byte << 3) | (byte >> 5)); }

}  // namespace tolvik
