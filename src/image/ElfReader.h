#pragma once
#include <string>

namespace tolvik {

// Loads an ELF file (32-bit, little-endian, ARM) into the record table: the bytes
// each loadable segment carries in the file, at the segment's physical address,
// which is where the linker placed them in flash even when they run from RAM.
// Memory the segment only reserves (.bss) is not flashed. Refused with a box, the
// table left empty: another class or machine, no loadable data, a segment whose
// bytes lie outside the file.
void LoadElfFile(const std::string& path);

}  // namespace tolvik
