#pragma once
#include <cstdint>

namespace tolvik {

// The most data bytes one record line can carry (a two-digit byte count), and the
// longest line that carries them: ":" + count + address + type + data + checksum.
inline constexpr uint32_t kMaxRecordDataBytes = 255;
inline constexpr uint32_t kMaxRecordLineChars = 1 + 2 + 4 + 2 + 2 * kMaxRecordDataBytes + 2;

// Reads `projectState.hexFilePath` into the record table; the outcome lies in
// `projectState` (table, page map, counts, lastAddress, segmentBase). A load that
// cannot be used leaves `hexByteCount` at 0 and has said why in a message box.
void LoadHexFile();

// Parses one record line. `count` is set only for a type-00 record with a correct
// checksum; the caller sets it to 0 first and treats 0 afterwards as "no data".
// `data` must hold kMaxRecordDataBytes bytes.
// Returns 1 when the line is a readable record (whatever its checksum), 0 when it
// is not: no leading ":", a field that is not hexadecimal, or fewer characters than
// its byte count needs.
int ParseHexLine(const char* line, uint32_t& address, uint32_t& count, uint8_t* data);

}  // namespace tolvik
