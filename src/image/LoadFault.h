#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// Why the last load of a firmware file gave nothing to download: the message box it
// showed and, when one line of the file is at fault, that line, counted from 1. Every
// load starts with no fault (BeginHexLoad); the front ends read it to say where.
// Two files of one download that give one address different bytes: the earlier
// of them (the later is the file at fault) and the address.
struct FileConflict {
  std::string earlierFile;   // as given
  uint32_t earlierLine = 0;  // 0 when that file has no lines
  uint32_t address = 0;      // as the record table holds it (I2C: the flash offset)
};

struct LoadFault {
  std::string text;   // Windows-1252; empty when the load was not refused
  uint32_t line = 0;  // 0 when no single line is at fault
  // The file at fault, as given (LoadedFiles); empty when the image of several
  // files is refused as a whole.
  std::string file;
  // Set when the fault is a byte that an earlier file gave another value.
  std::optional<FileConflict> conflict;
  // A file that could not be opened or read: why, in the system's words (UTF-8),
  // for the person to act on ("Permission denied"); empty otherwise.
  std::string cause;
};

const LoadFault& LastLoadFault();

// Refuses the load under way: shows `text`, leaves a table that describes no file,
// and keeps the reason, at fault the file being loaded (CurrentFilePath).
void RefuseLoad(const std::string& text, uint32_t line = 0);
// The same, naming `file` as the one at fault (empty: the image as a whole).
void RefuseLoadOf(const std::string& file, const std::string& text, uint32_t line = 0);

// Refuses the load under way, at `line` of the file being loaded, for giving
// `conflict.address` other bytes than an earlier file did.
void RefuseConflictingLoad(const std::string& text, uint32_t line, FileConflict conflict);

// Keeps the reason of a load that failed without touching the table (a file that
// cannot be opened leaves the earlier table in place); shows `text`. `cause` is the
// system's word for it, kept beside the text, never in it.
void FailLoad(const std::string& text, const std::string& cause = "");

void ClearLoadFault();

}  // namespace tolvik
