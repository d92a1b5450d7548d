#pragma once
#include <cstdint>

namespace tolvik {

// The record table, page map and load summary of `projectState`, filled by the
// HEX reader through these calls.
void BeginHexLoad();
// Stores one data record of 1..16 bytes at the cursor and marks its pages.
void StoreHexRecord(uint32_t address, uint32_t count, const uint8_t* data);
void MarkSlotEmpty();
void FinishHexLoad();
// The flat image of the LIN flash window 0x80000..0x977FF, 0xFF where no record is.
void BuildFlashImage();

}  // namespace tolvik
