#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvik {

// The part of a linked ARM program that goes into flash, read from the bytes of an
// ELF file: the 32-bit little-endian header and the program headers, nothing else.
// Every offset and count the file states is checked against the file's size before
// it is followed, so a truncated or hostile file is refused, never read past its end.

// One loadable segment's bytes as they lie in the file, and the physical address
// the linker placed them at (where they sit in flash even when they run from RAM).
struct ElfSegment {
  uint32_t physicalAddress = 0;
  size_t fileOffset = 0;  // within the file; fileOffset + byteCount never passes its end
  size_t byteCount = 0;
};

enum class ElfReadResult {
  kRead,                // `segments` holds the loadable segments, lowest address first
  kUnreadable,          // no ELF header: too short, or not the ELF magic
  kNotArm,              // another class, byte order or machine
  kSegmentUnreadable,   // the program header table or a segment's bytes lie outside the file
  kNoLoadableData,      // no segment carries bytes in the file (an object file, all .bss)
};

// Reads the loadable segments (PT_LOAD with bytes in the file) of the ELF file held
// in `file`, ordered by physical address as HEX converters write them; a segment
// that only reserves memory (.bss) has nothing to flash and is left out.
ElfReadResult ReadElfSegments(const uint8_t* file, size_t size, std::vector<ElfSegment>& segments);

}  // namespace tolvik
