#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tolvik {

class ProjectState;

// Where the check of a file reports: message boxes as the core raised them
// (Windows-1252), and the command's own words (UTF-8).
struct FileCheckOutput {
  std::function<void(const std::string& cp1252)> box;
  std::function<void(const std::string& utf8)> error;
};

// The check every command makes of FILE before a dongle is opened: loads
// `projectState.hexFilePath` as the download of `variant` would, for the target and
// options already in `projectState`, and judges it as the download does. A refused
// file is reported through `output`: the boxes of the load before the refusal, then
// the refusal with the file and, when a line is at fault, its number ("FILE: TEXT",
// "FILE:LINE: TEXT"); a file without data as "no data records in FILE". With several
// files the one at fault is named, and a file that gives an address other bytes
// than an earlier one names both ("app.hex:3: gives address 0x00100 other bytes
// than boot.hex:12"). Boxes of an accepted file
// (warnings such as the block mapping) are reported only when `showBoxesOfAcceptedFile`; the
// download's own load repeats them. Returns true when the file may be downloaded.
bool CheckFileBeforeDownload(uint8_t variant, const FileCheckOutput& output,
                             bool showBoxesOfAcceptedFile);

// The files of the download in `state`, as messages name them: "boot.hex, app.hex";
// standard input as "<stdin>".
std::string FirmwareFileNames(const ProjectState& state);

}  // namespace tolvik
