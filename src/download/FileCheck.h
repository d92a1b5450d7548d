#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "image/LoadFault.h"

namespace tolvik {

class DialogView;

// Boxes of the check, beside the reader's and the record table's own.
inline constexpr const char* kTextNoDataRecords =
    "No data records in HEX-File \n Download aborted, please check file";
inline constexpr const char* kTextBelowLinFlash =
    "HEX-File data lie below the flash at 0x80000 \n Download aborted, please check the "
    "file's base address";
inline constexpr const char* kTextNoPageZero =
    "The checksum word at 0x80014 needs the HEX-File to include page 0 (0x80000 to "
    "0x801FF) \n Download aborted, please check file";

// What the check made of the file.
struct FileVerdict {
  bool accepted = false;
  // When refused: the box that said why (Windows-1252), already shown, and the line
  // of the file at fault (from 1; 0 when no single line is).
  std::string text;
  uint32_t line = 0;
  // Refused because the file holds no data records at all.
  bool noData = false;
  // The file at fault, as given; empty when the files of a download are refused
  // together (no data in any, no page 0 in any).
  std::string file;
  // Set when a file gives an address other bytes than an earlier file did.
  std::optional<FileConflict> conflict;
  // Why a file could not be opened or read, in the system's words (UTF-8).
  std::string cause;
};

// The one check of a firmware file before a download asks the dongle for anything,
// used alike by both download sequences, `tolvik info`, `plan` and `flash`. Loads
// `projectState.hexFilePath` as the download of `variant` prepares it (for LIN also
// with the word at 0x14 set aside and the flash image built), then refuses, in this
// order: a load that failed (file, line, checksum, table); a file without data
// records; for LIN, data below the flash at 0x80000; a last address past what the
// download accepts for the target in `projectState` (I2C 0xF7FF; LIN 0x877FF or
// 0x977FF by `largeFlash`); for LIN, a file without data in page 0, where the
// checksum word is written. Each refusal shows one box and leaves a table that
// describes no file (`hexByteCount` 0). With several files (`moreFirmwareFiles`)
// each is read and judged alone by its reader, then the image they make together
// is judged as one file's would be. Last, a stamp the command line asked for is
// placed into the image (PlaceStamp).
FileVerdict LoadFileForDownload(uint8_t variant);

// The log lines of a Flash whose file was refused: nothing was erased or written,
// and why (the box's text, with the system's word for a file it could not open).
void LogRefusedFile(DialogView& view, const FileVerdict& verdict);

}  // namespace tolvik
