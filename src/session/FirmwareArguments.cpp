/*
 * Declares FILE and --base on a command. After the parse, it pairs each file with the --base
 * written before it and, when standard input is among the files, reads it once and holds the bytes
 * for the loads. Pairing relies on the Option pointers stored at declaration, and reading relies
 * on the list the pairing built. SettleFirmwareFiles runs the two in that order, and
 * SetFirmwareFiles hands the result to the project state.
 */
#include "session/FirmwareArguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "image/ElfReader.h"
#include "image/FirmwareSnapshot.h"
#include "image/LoadedFiles.h"
#include "platform/RegularFile.h"
#include "platform/StandardInput.h"
#include "session/BaseOption.h"

namespace tolvik {

void AddFirmwareArguments(CLI::App& command, FirmwareArguments& arguments) {
  arguments.fileOption =
      command
          .add_option("FILE", arguments.files,
                      "firmware: Intel HEX, ELF, S-records or (after --base) raw binary; "
                      "several are loaded into one image; - reads standard input")
          ->required();
  // TakeAll keeps every --base given, in order, so each can be matched to the file after it. Each
  // value is checked as an address during the parse.
  arguments.baseOption =
      command.add_option("--base")
          ->type_name("ADDRESS")
          ->expected(1)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->check([](const std::string& text) {
            return ParseAddress(text) ? std::string() : "not an address: " + text;
          })
          ->description(
              "the raw binary FILE written after it begins at ADDRESS (0x80000 or 524288); "
              "required for one, once per binary");
}

std::optional<std::string> PairFirmwareFiles(const CLI::App& command,
                                             const FirmwareArguments& arguments,
                                             std::vector<FirmwarePart>& files) {
  files.clear();
  const std::vector<std::string> bases = arguments.baseOption->results();
  size_t nextFile = 0;
  size_t nextBase = 0;
  std::optional<std::string> pending;
  // parse_order lists options in the order the parser met them, so --base and FILE interleave as
  // written. The counters step through each option's values in that order, and their bounds skip
  // extra entries.
  for (const CLI::Option* option : command.parse_order()) {
    if (option == arguments.baseOption && nextBase < bases.size()) {
      // Two --base with no file between, as in "--base 0x80000 --base 0x90000 app.bin", are
      // refused.
      if (pending) {
        return "--base " + *pending + " and --base " + bases[nextBase] +
               " place one file; write each right before its raw binary";
      }
      pending = bases[nextBase++];
    } else if (option == arguments.fileOption && nextFile < arguments.files.size()) {
      // A file takes the pending base and clears it, so "--base 0x80000 app.bin boot.hex" places
      // app.bin only.
      FirmwarePart file{arguments.files[nextFile++], std::nullopt};
      if (pending) file.base = ParseAddress(*pending);
      pending.reset();
      files.push_back(std::move(file));
    }
  }
  if (pending) {
    // One file: where --base stands makes no difference.
    if (files.size() == 1 && !files.front().base) {
      files.front().base = ParseAddress(*pending);
    } else {
      return "--base " + *pending +
             " is followed by no FILE; write it right before the raw binary it places";
    }
  }
  if (files.size() > kMaxFirmwareFiles) {
    return "at most " + std::to_string(kMaxFirmwareFiles) + " files make one image";
  }
  const auto isStandardInput = [](const FirmwarePart& f) { return f.path == kStandardInputPath; };
  if (std::count_if(files.begin(), files.end(), isStandardInput) > 1) {
    return "standard input (-) can be read only once";
  }
  return std::nullopt;
}

std::optional<std::string> ReadStandardInputFile(const std::vector<FirmwarePart>& files,
                                                 const std::string& copyPath) {
  const auto isStandardInput = [](const FirmwarePart& f) { return f.path == kStandardInputPath; };
  // Nothing to do without "-" among the files, or when bytes are already held.
  if (std::none_of(files.begin(), files.end(), isStandardInput) || StandardInputFirmware()) {
    return std::nullopt;
  }
  // The largest file any reader takes, and one byte more for the reader to refuse:
  // standard input has the size limit of a file.
  std::string bytes;
  if (!copyPath.empty()) {
    // A worker of a station: the station read standard input and wrote this copy.
    if (ReadRegularFile(copyPath, kMaxElfFileBytes + 1, bytes) != FileReadResult::kRead) {
      return "cannot read the station's copy of standard input \"" + copyPath + "\"";
    }
  } else {
    // Reading a terminal would wait for typed input, so it is refused before any read.
    if (StandardInputIsTerminal()) {
      return "FILE - reads the firmware from standard input, which is a terminal; pipe the "
             "file in (- < firmware.hex) or name the file";
    }
    std::string error;
    if (ReadStandardInput(kMaxElfFileBytes, bytes, error) == StandardInputRead::kFailed) {
      return "cannot read standard input: " + error;
    }
  }
  // Both sources end here, so the loads find the bytes the same way.
  HoldStandardInputFirmware(std::move(bytes));
  return std::nullopt;
}

std::optional<std::string> SettleFirmwareFiles(const CLI::App& command,
                                               const FirmwareArguments& arguments,
                                               std::vector<FirmwarePart>& files,
                                               const std::string& standardInputCopy) {
  // The first problem stops here, so standard input is read only for a list that passed the
  // pairing checks.
  if (auto problem = PairFirmwareFiles(command, arguments, files)) return problem;
  return ReadStandardInputFile(files, standardInputCopy);
}

std::optional<std::string> BaseOptionsMismatch(const std::vector<FirmwarePart>& files) {
  for (const FirmwarePart& file : files) {
    // Only the first file with a mismatch is reported.
    if (auto mismatch = BaseOptionMismatch(file.path, file.base)) return mismatch;
  }
  return std::nullopt;
}

void SetFirmwareFiles(ProjectState& state, const std::vector<FirmwarePart>& files) {
  state.hexFilePath = files.empty() ? std::string() : files.front().path;
  state.binaryBase = files.empty() ? std::nullopt : files.front().base;
  // Three files put the first into hexFilePath and binaryBase and the other two into
  // moreFirmwareFiles. With zero or one file that list becomes empty.
  state.moreFirmwareFiles.assign(files.size() > 1 ? files.begin() + 1 : files.end(), files.end());
}

std::vector<std::string> FirmwarePaths(const std::vector<FirmwarePart>& files) {
  std::vector<std::string> paths;
  for (const FirmwarePart& file : files) paths.push_back(file.path);
  return paths;
}

}  // namespace tolvik
