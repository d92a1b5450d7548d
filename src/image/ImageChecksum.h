/*
 * Takes the file's checksum word out, sums pages, writes the chosen word.
 */
#pragma once
#include <cstdint>

namespace tolvik {

inline constexpr uint32_t kDevelopmentChecksum = 0x27011970;

void ClearFileWord14();
uint32_t PageSum(uint32_t page);
uint32_t ApplyImageChecksum();

}  // namespace tolvik
