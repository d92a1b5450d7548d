#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/Targets.h"

namespace tolvik {

// Slot addresses are three bytes: nothing at or above 16 MB can be placed.
inline constexpr uint64_t kAddressFieldEnd = 0x1000000;

// Boxes of the record table: a file that needs more slots than the table has, and
// data the three-byte slot address cannot hold.
// The table has kHexRecordSlots slots, the last kept for the terminator; a file of
// many short records fills it long before its bytes would fill the flash.
inline constexpr const char* kTextTableFull =
    "HEX-File too large: a download holds at most 7999 records of up to 16 bytes each";
static_assert(kHexRecordSlots - 1 == 7999 && kHexRecordDataBytes == 16);
inline constexpr const char* kTextBeyondAddressField =
    "HEX-File data lie at 16 MB or above, where no flash is \n Download aborted, please "
    "check the file's base address";

enum class StoreResult {
  kStored,
  kTableFull,           // nothing stored
  kBeyondAddressField,  // nothing stored
  kDisagrees,           // an earlier record gave one of its addresses another byte;
                        // nothing stored
};

// The record table, page map and load summary of `projectState`, filled by the
// firmware readers through these calls. Every load starts with no load fault.
void BeginHexLoad();
// Stores one data record of any length at the cursor, in slots of up to 16 bytes,
// and marks the pages of each slot's first and last byte. In the LIN variant a
// record whose bytes run across 0x90000 is cut there, and the box "Correct HEX-File
// for Blockmapping" is shown once for the record. `line` is the line of the file
// the record comes from (0 when the file has no lines), kept to name both records
// when two of them give one address different bytes.
StoreResult StoreHexRecord(uint32_t address, uint32_t count, const uint8_t* data,
                           uint32_t line = 0);
// Stores the record as StoreHexRecord does, or refuses the load with the box that
// says why, naming `line` when the line is at fault; 1 when stored.
int StoreRecordOfLine(uint32_t address, uint32_t count, const uint8_t* data, uint32_t line);
// The box for two records that give `address` different bytes: lines `earlierLine`
// and `line`, or, when the file has no lines (0), two parts of it.
std::string DisagreementText(uint32_t earlierLine, uint32_t line, uint32_t address);
// The file (LoadedFiles) whose record fills `slot` of the loaded table.
uint32_t SlotFileIndex(size_t slot);
void MarkSlotEmpty();
void FinishHexLoad();
// A refused load: the table, page map and summary describe no file at all.
void AbandonHexLoad();
// Where a stamp would cover a byte the files give as something other than erased
// flash: the address, and the line (0 when the file has no lines) and file
// (LoadedFiles) that gave it.
struct StampClash {
  uint32_t address = 0;
  uint32_t line = 0;
  uint32_t file = 0;
};
// Puts `count` bytes (at most 16) at `address` into the table of a finished load:
// over the bytes the files give as erased (0xFF), in slots of their own where the
// files give nothing, with the pages, counts and last address brought up to date.
// Refused, with nothing changed, when the files give one of the addresses another
// byte (`clash` says which), or when the table has no slot left.
StoreResult PlaceOverErased(uint32_t address, const uint8_t* data, uint32_t count,
                            StampClash& clash);
// The flat image of the LIN flash window 0x80000..0x977FF, 0xFF where no record is.
void BuildFlashImage();

}  // namespace tolvik
