#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// The whole file is read at once. A linked program with full debugging information
// runs to some megabytes; a device or a runaway file is refused before it is read.
// No reader takes a larger file.
inline constexpr size_t kMaxElfFileBytes = 256 * 1024 * 1024;

// Loads an ELF file (32-bit, little-endian, ARM) into the record table: the bytes
// each loadable segment carries in the file, at the segment's physical address,
// which is where the linker placed them in flash even when they run from RAM.
// Memory the segment only reserves (.bss) is not flashed. Refused with a box, the
// table left empty: another class or machine, no loadable data, a segment whose
// bytes lie outside the file. Returns 1 when every segment was stored; the caller
// ends the load (FinishHexLoad).
int LoadElfFile(const std::string& path);

}  // namespace tolvik
