#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

// The log line that says what a chosen file holds, once the download's own check
// has accepted it (the tables of `projectState` describe it): its form, data bytes,
// pages, address range and, for LIN, the checksum word the download writes at 0x14.
//   "   Intel HEX: 7104 bytes in 14 pages, 0x00000 to 0x01BBF"
std::string FileFactsLine(uint8_t variant);

}  // namespace tolvik
