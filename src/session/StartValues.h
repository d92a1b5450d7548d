#pragma once
#include <cstdint>

namespace tolvik {

// Puts `projectState` where the window's start-up sequence leaves it without a
// settings file: the variant's defaults, the USB port, program and verify on, mass
// erase off, the calculated checksum.
void WriteCommandStartValues(uint8_t variant);

}  // namespace tolvik
