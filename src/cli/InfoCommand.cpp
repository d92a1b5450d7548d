// `tolvik info FILE`: loads a HEX file exactly as a download does and shows what the
// download would work from, without a dongle.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "image/FirmwareFormat.h"
#include "image/ImageChecksum.h"
#include "image/Targets.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "report/ConsoleView.h"
#include "session/BaseOption.h"
#include "session/FileLoad.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// The file was refused by the check every download makes.
constexpr int kExitNothingLoaded = kExitUsage;
// The word at 0x14 that `info` shows is the calculated one, whatever a user configured.
constexpr uint32_t kCalculatedChecksumSource = 0;

struct InfoOptions {
  std::string file;
  std::string variant = "i2c";
  bool smallFlash = false;
  std::optional<uint32_t> binaryBase;
};

// The marked pages as ascending ranges: "0-40,120"; "none" when no page is marked.
std::string MarkedPageRanges(const ProjectState& state) {
  std::string ranges;
  size_t page = 0;
  while (page < kPageMapEntries) {
    if (!state.PageMap[page]) {
      ++page;
      continue;
    }
    size_t last = page;
    while (last + 1 < kPageMapEntries && state.PageMap[last + 1]) ++last;
    if (!ranges.empty()) ranges += ',';
    ranges += page == last ? Format("%zu", page) : Format("%zu-%zu", page, last);
    page = last + 1;
  }
  return ranges.empty() ? "none" : ranges;
}

// The kind of file and, for I2C, how its addresses become flash offsets: the I2C
// flash is addressed from 0, and a file linked at its bus address 0x80000 lands
// there. A HEX file's base records are ignored to that end; the other forms may
// address the flash or its bus window, and nothing else.
std::string FileTypeLine(const InfoOptions& options, bool lin) {
  const FirmwareFormat format = DetectFirmwareFormat(options.file, options.binaryBase.has_value());
  std::string line = std::string("file type: ") + FirmwareFormatName(format);
  if (format == FirmwareFormat::kBinary) line += Format(" at 0x%05X", *options.binaryBase);
  if (!lin) {
    line += format == FirmwareFormat::kIntelHex
                ? std::string(", base records ignored")
                : Format(", addresses 0x0000-0x%X or 0x%X-0x%X only", kI2cTarget.flashLast,
                         kI2cBusWindowFirst, kI2cBusWindowLast);
    line += Format(" (I2C: 0x%X is flash offset 0)", kI2cBusWindowFirst);
  }
  return line + '\n';
}

uint32_t LittleEndianWord(const std::array<uint8_t, 4>& bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
}

int ShowInfo(const InfoOptions& options) {
  ProjectState& state = projectState;
  if (const auto mismatch = BaseOptionMismatch(options.file, options.binaryBase)) {
    std::cerr << "tolvik: " << *mismatch << std::endl;
    return kExitNothingLoaded;
  }
  const bool lin = options.variant == "lin";
  // A fresh program of the chosen variant, as a download starts from.
  ResetProjectState(state);
  WriteStartupDefaults(state, lin ? kLinVariant : kI2cVariant);
  if (options.smallFlash) state.largeFlash = 0;
  state.hexFilePath = options.file;
  state.binaryBase = options.binaryBase;

  const FileCheckOutput output{
      [](const std::string& cp1252) {
        std::cerr << MessageBoxLines(Cp1252ToUtf8(cp1252)) << std::flush;
      },
      [](const std::string& utf8) { std::cerr << MessageBoxLines(utf8) << std::flush; }};
  const uint8_t variant = lin ? kLinVariant : kI2cVariant;
  if (!CheckFileBeforeDownload(variant, output, /*showBoxesOfAcceptedFile=*/true)) {
    return kExitNothingLoaded;
  }

  std::cout << FileTypeLine(options, lin) << "records: " << state.hexRecordCount << '\n'
            << "bytes: " << state.hexByteCount << '\n'
            << Format("last address: 0x%05X\n", state.lastAddress)
            << "used pages: " << state.usedPageCount << '\n'
            << "pages: " << MarkedPageRanges(state) << '\n';
  if (lin) {
    state.checksumSource = kCalculatedChecksumSource;
    std::cout << Format("file word at 0x14: 0x%08X\n", LittleEndianWord(state.fileWord14))
              << Format("calculated checksum: 0x%08X\n", ApplyImageChecksum());
  }
  std::cout.flush();
  return kExitOk;
}

}  // namespace

CommandAction AddInfoCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "info",
      "load FILE as a download would and show its records, pages and, for LIN, the "
      "word at image offset 0x14; no dongle needed");
  command->footer(
      "Prints the file type, records, bytes, last address, used pages and the marked\n"
      "pages; with --variant lin also the file's own word at 0x14 and the calculated\n"
      "checksum word.\n"
      "Message boxes of the load go to stderr as \"tolvik: TEXT\".\n"
      "Exit status: 0 data loaded; 2 the file is refused as `flash` would refuse it for\n"
      "the same target: it cannot be read, has a bad line (named by its number), holds\n"
      "no data, or lies outside the flash.");
  auto options = std::make_shared<InfoOptions>();
  command
      ->add_option("FILE", options->file,
                   "firmware: Intel HEX, ELF, S-records or (with --base) raw binary")
      ->required();
  command->add_option("--variant", options->variant, "i2c (DORMEX) or lin (VELKAN)")
      ->check(CLI::IsMember({"i2c", "lin"}))
      ->default_str("i2c");
  command->add_flag("--small-flash", options->smallFlash,
                    Format("LIN: the target has the smaller flash (%u pages up to 0x%X)",
                           kLin5510Target.Pages(), kLin5510Target.flashLast));
  AddBaseOption(*command, options->binaryBase);
  return [options] { return ShowInfo(*options); };
}

}  // namespace tolvik
