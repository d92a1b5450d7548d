#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvik {

// The most data bytes one record line can carry (a two-digit byte count), and the
// longest line that carries them: ":" + count + address + type + data + checksum.
inline constexpr uint32_t kMaxRecordDataBytes = 255;
inline constexpr uint32_t kMaxRecordLineChars = 1 + 2 + 4 + 2 + 2 * kMaxRecordDataBytes + 2;

// The largest HEX file read: far more than the record table can take (7999 slots),
// yet a device or a runaway file is refused before it is read.
inline constexpr size_t kMaxHexFileBytes = 16 * 1024 * 1024;

// Boxes of the HEX reader.
inline constexpr const char* kTextFileOpenError = "File Open Error";
inline constexpr const char* kTextChecksumFailure = "checksum failure";
inline constexpr const char* kTextInvalidLine = "Invalid line in HEX-File";
inline constexpr const char* kTextAfterEndRecord =
    "HEX-File goes on after its end record (:00000001FF) \n Download aborted, please check "
    "file";
inline constexpr const char* kTextNoEndRecord =
    "the file ends without its end record (:00000001FF); it may be cut short";
inline constexpr const char* kTextNotRegularFile =
    "HEX-File is not a regular file (a directory, device or pipe) \n please choose the HEX-File "
    "itself";

// Reads `projectState.hexFilePath` (with `binaryBase`), then each of
// `moreFirmwareFiles`, into the record table as one image; the outcome lies in
// `projectState` (table, page map, counts, lastAddress, segmentBase). A load that
// cannot be used leaves `hexByteCount` at 0, has said why in a message box and keeps
// the reason, with the line at fault, in LastLoadFault(). The first line that is not
// a readable record, or whose checksum does not add up, refuses the whole file, as
// do a record after the end record, a file without an end record, and two records
// that give one address different bytes, within a file or across two.
void LoadHexFile();

// Reads the records of the Intel HEX file at `path` into the load under way; 1 when
// all were stored, 0 when the file was refused (box shown, reason kept).
int LoadHexRecords(const std::string& path);

enum class HexLineResult {
  kGood,             // a readable record with a correct checksum
  kEnd,              // the end record (type 01), however its digits are written
  kInvalid,          // not a record: no ":", a field that is not hexadecimal, too short,
                     // text other than blanks after its checksum, a type above 05, a
                     // base record whose value is not two bytes, an end record with data
  kChecksumFailure,  // a record of any type whose checksum does not add up
};

// Parses one record line. `count` is set only for a type-00 record with a correct
// checksum; the caller sets it to 0 first and treats 0 afterwards as "no data".
// In the LIN variant a good base record (02, 04) sets `segmentBase`; the I2C
// variant checks it and ignores what it says. `data` must hold kMaxRecordDataBytes
// bytes.
HexLineResult ParseHexLine(std::string_view line, uint32_t& address, uint32_t& count,
                           uint8_t* data);

}  // namespace tolvik
