// `tolvik info FILE`: loads a HEX file exactly as a download does and shows what the
// download would work from, without a dongle.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "image/FirmwareFormat.h"
#include "image/ImageChecksum.h"
#include "image/LoadedFiles.h"
#include "image/Targets.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "platform/VisibleText.h"
#include "report/ConsoleView.h"
#include "session/BaseOption.h"
#include "session/DongleOptions.h"
#include "session/FileLoad.h"
#include "session/FirmwareArguments.h"
#include "session/StampOptions.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// The file was refused by the check every download makes.
constexpr int kExitNothingLoaded = kExitUsage;
// The word at 0x14 that `info` shows is the calculated one, whatever a user configured.
constexpr uint32_t kCalculatedChecksumSource = 0;

// Lives in a shared_ptr, so the parser fills it and the returned action reads it later. `files`
// and `stamp` are settled from `firmware` and `stampOptions` by that action before ShowInfo runs.
struct InfoOptions {
  FirmwareArguments firmware;
  std::vector<FirmwarePart> files;
  std::string variant = "i2c";
  EnvironmentDefault variantFromEnvironment;
  // Applied after the startup defaults, so it overrides their flash size.
  bool smallFlash = false;
  bool json = false;
  StampOptions stampOptions;
  SettledStamp stamp;
};

// The pages marked in the page map, in ascending order.
std::vector<int64_t> MarkedPages(const ProjectState& state) {
  std::vector<int64_t> pages;
  for (size_t page = 0; page < kPageMapEntries; ++page) {
    if (state.PageMap[page]) pages.push_back(static_cast<int64_t>(page));
  }
  return pages;
}

// The marked pages as ascending ranges: "0-40,120"; "none" when no page is marked.
std::string MarkedPageRanges(const ProjectState& state) {
  std::string ranges;
  size_t page = 0;
  while (page < kPageMapEntries) {
    if (!state.PageMap[page]) {
      ++page;
      continue;
    }
    // `last` walks forward while the next page is marked, so marked pages 3, 4, 5 and 9 give
    // "3-5,9".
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
std::string FileTypeText(const FirmwarePart& file, bool lin) {
  const FirmwareFormat format = DetectFirmwareFormat(file.path, file.base.has_value());
  std::string text = FirmwareFormatName(format);
  // A binary file is shown with the base it was given, so a base of 0x80000 prints " at 0x80000".
  if (format == FirmwareFormat::kBinary) text += Format(" at 0x%05X", *file.base);
  if (!lin) {
    text += format == FirmwareFormat::kIntelHex
                ? std::string(", base records ignored")
                : Format(", addresses 0x0000-0x%X or 0x%X-0x%X only", kI2cTarget.flashLast,
                         kI2cBusWindowFirst, kI2cBusWindowLast);
  }
  return text;
}

// One file: "file type: ..."; several: a line for each, "file NAME: ...".
std::string FileTypeLines(const InfoOptions& options, bool lin) {
  // The I2C note appears once: after the single type line, or as its own line after the lines for
  // several files.
  const std::string i2cNote =
      lin ? std::string() : Format(" (I2C: 0x%X is flash offset 0)", kI2cBusWindowFirst);
  if (options.files.size() == 1) {
    return "file type: " + FileTypeText(options.files.front(), lin) + i2cNote + '\n';
  }
  std::string lines;
  for (const FirmwarePart& file : options.files) {
    lines +=
        "file " + VisibleText(FirmwareFileName(file.path)) + ": " + FileTypeText(file, lin) + '\n';
  }
  if (!lin) lines += Format("I2C: 0x%X is flash offset 0\n", kI2cBusWindowFirst);
  return lines;
}

// RefusedJson passes false, so a refused file is listed by name only, without type or base.
std::vector<JsonObject> FilesJson(const InfoOptions& options, bool withTypes) {
  std::vector<JsonObject> files;
  for (const FirmwarePart& part : options.files) {
    JsonObject file;
    file.Text("file", FirmwareFileName(part.path));
    if (withTypes) {
      file.Text("type", FirmwareFormatName(DetectFirmwareFormat(part.path, part.base.has_value())));
      if (part.base) file.Number("base", *part.base);
    }
    files.push_back(std::move(file));
  }
  return files;
}

// Byte 0 is least significant, so {0x78, 0x56, 0x34, 0x12} gives 0x12345678. Byte 3 is widened to
// 32 bits before its shift by 24.
uint32_t LittleEndianWord(const std::array<uint8_t, 4>& bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
}

// What `info --json` says of a file it refused: the one object, with the boxes of
// the load and the refusal.
int RefusedJson(const InfoOptions& options, const std::vector<std::string>& messages,
                const std::string& error) {
  // The same status goes into the object and is returned as the exit status.
  std::cout << JsonObject()
                   .Objects("files", FilesJson(options, /*withTypes=*/false))
                   .Text("variant", options.variant)
                   .Number("status", kExitNothingLoaded)
                   .Text("error", error)
                   .Texts("messages", messages)
                   .Str()
            << '\n';
  return kExitNothingLoaded;
}

void PrintJson(const InfoOptions& options, bool lin, const std::vector<std::string>& messages,
               const ShownStamp& shownStamp) {
  // Reads the figures that the load in ShowInfo left in the global project state, so it is only
  // called after CheckFileBeforeDownload has accepted the file.
  ProjectState& state = projectState;
  JsonObject info;
  info.Objects("files", FilesJson(options, /*withTypes=*/true))
      .Text("variant", options.variant)
      .Number("status", kExitOk)
      .Number("records", state.hexRecordCount)
      .Number("bytes", state.hexByteCount)
      .Number("last_address", state.lastAddress)
      .Number("used_pages", state.usedPageCount)
      .Numbers("pages", MarkedPages(state));
  if (lin) {
    // The source is forced to calculated just before ApplyImageChecksum, so the shown checksum is
    // the computed one whatever the startup defaults chose.
    state.checksumSource = kCalculatedChecksumSource;
    info.Number("file_word_14", LittleEndianWord(state.fileWord14))
        .Number("calculated_checksum", ApplyImageChecksum());
  }
  if (options.stamp.place) {
    JsonObject stamp;
    stamp.Number("address", options.stamp.place->address)
        .Number("size", options.stamp.place->size)
        .Text("form", shownStamp.form);
    // A stamp without a next value gets an explicit null.
    shownStamp.next ? stamp.Text("next", *shownStamp.next) : stamp.Null("next");
    info.Object("stamp", stamp);
  }
  info.Texts("messages", messages);
  std::cout << info.Str() << '\n';
}

// The steps run in a fixed order: variant from the environment, base options, fresh state, files,
// stamp, file check, then output. Each refusal after the first gives one JSON object under --json,
// or only the status otherwise.
int ShowInfo(const InfoOptions& options) {
  ProjectState& state = projectState;
  std::vector<std::string> messages;
  std::string error;
  // Boxes and complaints: on stderr, or gathered into the one JSON object.
  const auto box = [&](const std::string& utf8) {
    if (options.json) {
      messages.push_back(utf8);
    } else {
      std::cerr << MessageBoxLines(utf8) << std::flush;
    }
  };
  const auto complain = [&](const std::string& utf8) {
    if (options.json) {
      error = utf8;
    } else {
      std::cerr << MessageBoxLines(utf8) << std::flush;
    }
  };
  // This problem goes to stderr as plain text even under --json, and no JSON object follows.
  if (const std::string problem = options.variantFromEnvironment.Problem(); !problem.empty()) {
    std::cerr << "tolvik info: " << problem << std::endl;
    return kExitUsage;
  }
  if (const auto mismatch = BaseOptionsMismatch(options.files)) {
    complain(*mismatch);
    return options.json ? RefusedJson(options, messages, error) : kExitNothingLoaded;
  }
  const bool lin = options.variant == "lin";
  // A fresh program of the chosen variant, as a download starts from.
  ResetProjectState(state);
  WriteStartupDefaults(state, lin ? kLinVariant : kI2cVariant);
  if (options.smallFlash) state.largeFlash = 0;
  SetFirmwareFiles(state, options.files);
  ShownStamp shownStamp;
  std::string stampError;
  if (!ShowStamp(options.stamp, shownStamp, stampError)) {
    complain(stampError);
    return options.json ? RefusedJson(options, messages, error) : kExitNothingLoaded;
  }

  // The check hands boxes over in CP1252, which are converted to UTF-8 here. Complaints already
  // arrive in UTF-8.
  const FileCheckOutput output{[&](const std::string& cp1252) { box(Cp1252ToUtf8(cp1252)); },
                               complain};
  const uint8_t variant = lin ? kLinVariant : kI2cVariant;
  // Passing true makes the boxes of an accepted file show as well, just as for a refused one.
  if (!CheckFileBeforeDownload(variant, output, /*showBoxesOfAcceptedFile=*/true)) {
    return options.json ? RefusedJson(options, messages, error) : kExitNothingLoaded;
  }
  if (options.json) {
    PrintJson(options, lin, messages, shownStamp);
    return kExitOk;
  }

  std::cout << FileTypeLines(options, lin) << "records: " << state.hexRecordCount << '\n'
            << "bytes: " << state.hexByteCount << '\n'
            << Format("last address: 0x%05X\n", state.lastAddress)
            << "used pages: " << state.usedPageCount << '\n'
            << "pages: " << MarkedPageRanges(state) << '\n';
  if (!shownStamp.description.empty()) std::cout << shownStamp.description << '\n';
  // The LIN checksum lines use the same forced calculated source as the JSON form.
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
      "Message boxes of the load go to stderr as \"tolvik: TEXT\". With --json the same\n"
      "figures (addresses and words as numbers, the marked pages as a list), the boxes\n"
      "and, for a refused file, its \"error\" come as one JSON object on stdout.\n"
      "Exit status: 0 data loaded; 1 stdout could not be written; 2 the file is refused\n"
      "as `flash` would refuse it for the same target: it cannot be read, has a bad line\n"
      "(named by its number), holds no data, or lies outside the flash.");
  // Shared with the action below, so the options outlive this function and are filled by parsing
  // before the action reads them.
  auto options = std::make_shared<InfoOptions>();
  AddFirmwareArguments(*command, options->firmware);
  AddVariantOption(*command, options->variant, options->variantFromEnvironment);
  command->add_flag(
      "--small-flash", options->smallFlash,
      Format("LIN: the target is a 5510, whose download programs up to 0x%X (its flash "
             "window ends at 0x%X); without it a 5512, up to 0x%X",
             kLin5510Target.downloadLast, kLin5510Target.flashLast, kLin5512Target.downloadLast));
  command->add_flag("--json", options->json, "the figures as one JSON object on stdout");
  AddStampOptions(*command, options->stampOptions, StampUse::kShow);
  // Runs after parsing. Problems with files or stamp go to stderr as usage errors, even under
  // --json, before any state is touched.
  return [options, command] {
    if (const auto problem = SettleFirmwareFiles(*command, options->firmware, options->files)) {
      std::cerr << "tolvik info: " << VisibleLines(*problem) << std::endl;
      return kExitUsage;
    }
    if (const auto problem = SettleStamp(options->stampOptions, StampUse::kShow, options->stamp)) {
      std::cerr << "tolvik info: " << *problem << std::endl;
      return kExitUsage;
    }
    return ShowInfo(*options);
  };
}

}  // namespace tolvik
