#pragma once
#include <cstdint>

#include "image/Targets.h"

namespace tolvik {

// Slot addresses are three bytes: nothing at or above 16 MB can be placed.
inline constexpr uint64_t kAddressFieldEnd = 0x1000000;

// Boxes of the record table: a file that needs more slots than the table has, and
// data the three-byte slot address cannot hold.
inline constexpr const char* kTextTableFull = "HEX-File too large";
inline constexpr const char* kTextBeyondAddressField =
    "HEX-File data lie at 16 MB or above, where no flash is \n Download aborted, please "
    "check the file's base address";

enum class StoreResult {
  kStored,
  kTableFull,           // nothing stored
  kBeyondAddressField,  // nothing stored
};

// The record table, page map and load summary of `projectState`, filled by the
// firmware readers through these calls. Every load starts with no load fault.
void BeginHexLoad();
// Stores one data record of any length at the cursor, in slots of up to 16 bytes,
// and marks the pages of each slot's first and last byte. In the LIN variant a
// record whose bytes run across 0x90000 is cut there, and the box "Correct HEX-File
// for Blockmapping" is shown once for the record.
StoreResult StoreHexRecord(uint32_t address, uint32_t count, const uint8_t* data);
// The box for a record the table refused.
const char* StoreRefusalText(StoreResult result);
void MarkSlotEmpty();
void FinishHexLoad();
// A refused load: the table, page map and summary describe no file at all.
void AbandonHexLoad();
// The flat image of the LIN flash window 0x80000..0x977FF, 0xFF where no record is.
void BuildFlashImage();

}  // namespace tolvik
