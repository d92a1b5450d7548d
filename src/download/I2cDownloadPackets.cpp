#include "download/I2cDownloadPackets.h"

#include "app/ProjectState.h"

namespace tolvik {
namespace {
constexpr uint8_t kEraseAllPages = 0;
constexpr uint8_t kEraseOnePage = 1;
}  // namespace

std::vector<uint8_t> BuildI2cPacket(uint8_t command, uint32_t address, const uint8_t* data,
                                    size_t count) {
  std::vector<uint8_t> packet;
  packet.reserve(count + kI2cHeaderCountBytes + kI2cFramingBytes);
  packet.push_back(kI2cStartByte1);
  packet.push_back(kI2cStartByte2);
  packet.push_back(static_cast<uint8_t>(kI2cHeaderCountBytes + count));
  packet.push_back(command);
  for (int shift = 24; shift >= 0; shift -= 8)
    packet.push_back(static_cast<uint8_t>(address >> shift));
  packet.insert(packet.end(), data, data + count);
  uint8_t sum = 0;
  for (size_t i = 2; i < packet.size(); ++i) sum = static_cast<uint8_t>(sum + packet[i]);
  packet.push_back(static_cast<uint8_t>(-sum));
  return packet;
}

std::vector<uint8_t> BuildI2cEraseAllPacket() {
  const uint8_t pages = kEraseAllPages;
  return BuildI2cPacket(kI2cCommandErase, 0, &pages, 1);
}

std::vector<uint8_t> BuildI2cErasePagePacket(uint32_t page) {
  const uint8_t pages = kEraseOnePage;
  return BuildI2cPacket(kI2cCommandErase, page * kPageBytes, &pages, 1);
}

std::vector<uint8_t> BuildI2cWritePacket(uint32_t address, const std::vector<uint8_t>& data) {
  return BuildI2cPacket(kI2cCommandWrite, address, data.data(), data.size());
}

std::vector<uint8_t> BuildI2cVerifyPacket(uint32_t address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> rotated(data.size());
  for (size_t i = 0; i < data.size(); ++i) rotated[i] = RotateLeft3(data[i]);
  return BuildI2cPacket(kI2cCommandVerify, address, rotated.data(), rotated.size());
}

uint8_t RotateLeft3(uint8_t byte) { return static_cast<uint8_t>((byte << 3) | (byte >> 5)); }

}  // namespace tolvik
