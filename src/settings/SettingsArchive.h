#pragma once
#include <cstdint>
#include <string>

#include "state/ProjectState.h"

namespace tolvik {

// The ten persisted fields of `projectState`, in the order the settings file holds
// them (verify before program, unlike the record and the dialog).
struct PersistedSettings {
  uint32_t massEraseEnabled = 0;
  uint32_t verifyEnabled = 0;
  uint32_t programEnabled = 0;
  uint32_t autoClear = 0;
  std::string hexFilePath;
  uint8_t commPort = 0;
  uint32_t configured = 0;
  std::string browserPath;
  std::string helpPath;
  uint32_t checksumSource = 0;
};

PersistedSettings TakePersistedSettings(const ProjectState& state);
void ApplyPersistedSettings(const PersistedSettings& settings, ProjectState& state);

// The settings file's bytes: little-endian integers and length-prefixed 8-bit strings,
// no header, no padding. Files written by the earlier Windows program read the same.
std::string EncodeSettings(const PersistedSettings& settings);

// Reads all ten records. Returns 0, leaving `out` untouched, when the bytes end early,
// a string's length runs past the end or a string carries the wide-string mark; no
// string is allocated beyond the bytes actually present. Bytes after the tenth record
// are ignored.
int DecodeSettings(const std::string& bytes, PersistedSettings& out);

}  // namespace tolvik
