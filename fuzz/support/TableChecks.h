#pragma once
#include <cstdint>
#include <string>

namespace tolvik::fuzz {

// Addresses a load may leave in the record table, first and last byte.
struct AddressWindow {
  uint32_t first;
  uint32_t last;
};

// The whole three-byte address field of a slot: what a reader alone promises.
inline constexpr AddressWindow kAnyAddress = {0, 0xFFFFFF};
// The flash a download of `variant` accepts (I2C up to 0xF7FF; LIN from 0x80000 up
// to 0x877FF on the 5510, 0x977FF on the 5512).
AddressWindow DownloadWindow(uint8_t variant, uint8_t largeFlash);

// A load that was accepted: every slot holds 1 to 16 bytes inside `window`, the
// table ends with its terminator, the byte count, last address and used pages
// agree with the slots, no LIN slot runs across 0x90000, and no two slots give one
// address different bytes.
void CheckLoadedTable(AddressWindow window);

// Puts what steers a load in place and nothing else: the table's old contents past
// its count are never read, and the whole record is too large to copy afresh for
// every input.
void PrepareLoad(uint8_t variant, uint8_t largeFlash, const std::string& path);

// A load that was refused or failed: nothing of the file stays loaded.
void CheckNothingLoaded();

}  // namespace tolvik::fuzz
