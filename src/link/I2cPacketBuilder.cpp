/*
 * Builds I2C download packets: two start bytes, then N, the command, a big-endian address and the
 * data, closed by a checksum byte.
 */
#include "link/I2cPackets.h"

namespace tolvik {

uint8_t I2cPacketChecksum(const uint8_t* packet) {
  const uint32_t n = packet[2];
  uint8_t sum = 0;
  // Example: N 5, command 0x45 and address 0 sum to 0x4A, so the checksum is 0xB6, and 0x4A plus
  // 0xB6 wraps to 0.
  for (uint32_t i = 2; i <= n + 2; ++i) sum = static_cast<uint8_t>(sum + packet[i]);
  return static_cast<uint8_t>(-sum);
}

std::vector<uint8_t> BuildI2cPacket(uint8_t command, uint32_t address, const uint8_t* data,
                                    uint32_t count) {
  if (count > kI2cMaxDataBytes) return {};
  const uint32_t n = kI2cCommandAndAddressBytes + count;
  std::vector<uint8_t> packet;
  packet.reserve(n + kI2cPacketOverheadBytes);
  packet.push_back(kI2cStartByte1);
  packet.push_back(kI2cStartByte2);
  packet.push_back(static_cast<uint8_t>(n));
  packet.push_back(command);
  for (int shift = 24; shift >= 0; shift -= 8)
    packet.push_back(static_cast<uint8_t>(address >> shift));
  packet.insert(packet.end(), data, data + count);
  packet.push_back(0);
  packet.back() = I2cPacketChecksum(packet.data());
  return packet;
}

}  // namespace tolvik
