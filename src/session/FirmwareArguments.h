#pragma once
#include <optional>
#include <string>
#include <vector>

#include "state/ProjectState.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tolvik {

// FILE... and --base of flash, verify, info and plan: one or more firmware files
// loaded into one image, each in its own form. `--base ADDRESS` places the raw
// binary written right after it (`--base 0x80000 app.bin`); with one file it may
// stand anywhere. FILE `-` is standard input.
struct FirmwareArguments {
  std::vector<std::string> files;
  CLI::Option* fileOption = nullptr;
  CLI::Option* baseOption = nullptr;
};

// The hidden option by which a station hands a worker its private copy of the
// firmware it read from standard input (FILE `-`).
inline constexpr const char* kStandardInputCopyOption = "--standard-input-copy";

// The most files one download takes.
inline constexpr size_t kMaxFirmwareFiles = 64;

void AddFirmwareArguments(CLI::App& command, FirmwareArguments& arguments);

// After the parse: each FILE with the --base written before it, in the order given.
// What is wrong, for stderr, when a --base places no file or two place one, when
// standard input is named twice, or when there are more than kMaxFirmwareFiles.
std::optional<std::string> PairFirmwareFiles(const CLI::App& command,
                                             const FirmwareArguments& arguments,
                                             std::vector<FirmwarePart>& files);

// When one of `files` is `-`, reads standard input once and holds its bytes for the
// loads (HoldStandardInputFirmware), or, in a worker of a station, takes them from
// `copyPath`, the station's private copy. What is wrong, for stderr: standard input
// is a terminal, or cannot be read.
std::optional<std::string> ReadStandardInputFile(const std::vector<FirmwarePart>& files,
                                                 const std::string& copyPath = "");

// PairFirmwareFiles, then ReadStandardInputFile: the files of the command line,
// ready for the loads, or what is wrong with them, for stderr.
std::optional<std::string> SettleFirmwareFiles(const CLI::App& command,
                                               const FirmwareArguments& arguments,
                                               std::vector<FirmwarePart>& files,
                                               const std::string& standardInputCopy = "");

// What is wrong with a --base and its file, for each file (BaseOptionMismatch).
std::optional<std::string> BaseOptionsMismatch(const std::vector<FirmwarePart>& files);

// The files as the load takes them: the first as `hexFilePath` and `binaryBase`,
// the others as `moreFirmwareFiles`.
void SetFirmwareFiles(ProjectState& state, const std::vector<FirmwarePart>& files);

// The paths of `files`, in order.
std::vector<std::string> FirmwarePaths(const std::vector<FirmwarePart>& files);

}  // namespace tolvik
