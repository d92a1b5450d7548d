#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// Text of the main window's CRC box (LIN variant) for `checksumSource`; nullopt for a
// value the program does not know, which leaves the box as it was.
std::optional<std::string> ChecksumSourceText(uint32_t checksumSource);

}  // namespace tolvik
