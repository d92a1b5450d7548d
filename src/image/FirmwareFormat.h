#pragma once
#include <string>

#include "state/ProjectState.h"

namespace tolvik {

// The forms a firmware file comes in. Each has a reader of its own, and every
// reader fills the same record table.
enum class FirmwareFormat { kIntelHex, kElf, kSRecord, kBinary };

// What the file at `path` holds, judged from its first bytes, never from its name:
// ELF by its magic number, S-records by a first record "S0".."S9", Intel HEX by a
// first record ":". With `binaryBaseGiven` any other content is a raw binary;
// without it only content that is not text is, and other text goes to the HEX
// reader, which says what is wrong with it. A path that is not a regular file
// counts as Intel HEX too, whose reader refuses it without reading.
FirmwareFormat DetectFirmwareFormat(const std::string& path, bool binaryBaseGiven);

// The box for a file that is none of the forms that carry their own addresses and
// was given no load address; refused at the first line that holds bytes no text has.
inline constexpr const char* kTextNotFirmware =
    "Not Intel HEX, ELF or S-records\na raw binary needs its load address: tolvik --base "
    "ADDRESS";

// The box for packed data (gzip, zip, xz, bzip2, zstd), which no reader takes: `%s`
// names the packer.
inline constexpr const char* kTextCompressedFormat = "compressed (%s): unpack it first";

// "Intel HEX", "ELF", "S-records", "raw binary".
const char* FirmwareFormatName(FirmwareFormat format);

// Loads one file of a download into the load under way with the reader its
// content calls for; 1 when its data were stored, 0 when it was refused. A binary
// without a load address (`base`) is refused.
int LoadFirmwarePart(const FirmwarePart& file);

}  // namespace tolvik
