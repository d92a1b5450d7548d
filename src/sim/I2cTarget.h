#pragma once
#include <cstdint>
#include <string>

#include "sim/Exchange.h"
#include "sim/NorFlash.h"

namespace tolvik::sim {

// The download kernel of the I2C target: it takes checksummed packets
// 07 0E N command address(4, MSB first) data checksum and answers one byte.
class I2cTarget {
 public:
  I2cTarget(NorFlash& flash, std::string identity) : flash_(flash), identity_(identity) {}

  // Answer to the dongle's identify request: the 24-byte identity text.
  Exchange Identify() const;
  // A download packet as the dongle forwards it; refuses with 0x07 what is malformed,
  // outside the flash window, or a verify that does not match the flash.
  Exchange Packet(const uint8_t* packet, uint32_t length);
  uint32_t RunCount() const { return runCount_; }

 private:
  Exchange Erase(uint32_t address, const uint8_t* data, uint32_t count);
  Exchange WriteData(uint32_t address, const uint8_t* data, uint32_t count);
  Exchange VerifyData(uint32_t address, const uint8_t* data, uint32_t count) const;
  Exchange Run(uint32_t address, uint32_t count);

  NorFlash& flash_;
  std::string identity_;
  uint32_t runCount_ = 0;
};

}  // namespace tolvik::sim
