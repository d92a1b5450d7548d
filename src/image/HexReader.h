#pragma once
#include <cstdint>

namespace tolvik {

// Reads `projectState.hexFilePath` into the record table; the outcome lies in
// `projectState` (table, page map, counts, lastAddress, segmentBase).
void LoadHexFile();

// Parses one record line. `count` is set only for a type-00 record with a correct
// checksum; the caller sets it to 0 first and treats 0 afterwards as "no data".
// `data` must hold 255 bytes.
void ParseHexLine(const char* line, uint32_t& address, uint32_t& count, uint8_t* data);

}  // namespace tolvik
