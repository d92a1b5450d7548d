/*
 * Maps checksum-source codes 0 to 2 to the CRC box's texts; any other code gives no text.
 */
#include "settings/ChecksumSourceText.h"

namespace tolvik {

std::optional<std::string> ChecksumSourceText(uint32_t checksumSource) {
  switch (checksumSource) {
    case 0:
      return "CRC-Calculation from imported HEX File";
    case 1:
      return "CRC for Code Development";
    case 2:
      return "CRC from imported HEX File";
    default:
      return std::nullopt;
  }
}

}  // namespace tolvik
