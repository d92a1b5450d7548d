#pragma once
#include <cstdint>

namespace tolvik {

uint8_t LinClassicChecksum(const uint8_t* message);
uint8_t LinEnhancedChecksum(const uint8_t* message);
uint8_t LinEnhancedChecksumTail(const uint8_t* buffer, uint32_t length);
int ReadLinStatus(uint8_t* status9);
int IdentifyLinTarget();

}  // namespace tolvik
