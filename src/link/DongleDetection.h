#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

int DetectDongle();
int ConnectDongle();
// Overwrites characters 0..29 of `out` (which holds at least 30) with the dongle's
// revision text `selector` (1 firmware, 2 hardware).
int ReadDongleText(uint8_t selector, std::string& out);

}  // namespace tolvik
