#pragma once
#include <cstdint>

namespace tolvik {

// The LIN flash window that FlashImage and PageMap describe, and the block boundary
// inside it that one record must not straddle.
inline constexpr uint32_t kLinFlashBase = 0x80000;
inline constexpr uint32_t kLinBlockBoundary = 0x90000;

// The record table, page map and load summary of `projectState`, filled by the
// HEX reader through these calls.
void BeginHexLoad();
// Stores one data record of 1..16 bytes at the cursor and marks its pages.
// Returns 0, storing nothing, when the table has no room left for it.
int StoreHexRecord(uint32_t address, uint32_t count, const uint8_t* data);
void MarkSlotEmpty();
void FinishHexLoad();
// A refused load: the table, page map and summary describe no file at all.
void AbandonHexLoad();
// The flat image of the LIN flash window 0x80000..0x977FF, 0xFF where no record is.
void BuildFlashImage();

}  // namespace tolvik
