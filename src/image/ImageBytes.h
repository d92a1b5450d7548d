#pragma once
#include <cstddef>
#include <cstdint>

namespace tolvik {

// The readers of ELF, S-record and raw binary files hand their data to the record
// table through these, so that every format is cut, placed and checked as a HEX
// file is: the same slots, page map, counts, range check and refusals.

// Stores `count` bytes that belong at `address`, cut as HEX converters cut them:
// lines of 16 bytes from `address` on, none across a 64 KiB boundary (so none
// across the LIN block boundary at 0x90000 either). The LIN variant takes each
// address whole. The I2C variant takes addresses of its flash, 0x0000 to 0xF7FF,
// or of the flash's bus window 0x80000 to 0x8F7FF, where images are linked, as the
// same flash offsets; bytes anywhere else are refused with the first such address.
// Returns 0 after refusing the load (box shown, table abandoned, the reason kept
// with `line`, the line of the file at fault or 0).
int StoreImageBytes(uint64_t address, const uint8_t* data, size_t count, uint32_t line = 0);

}  // namespace tolvik
