#include <CLI/CLI.hpp>
#include <map>
#include <memory>

#include "app/ProjectState.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/DongleCommand.h"

namespace tolvik {

namespace {

struct FlashOptions {
  DongleOptions dongle;
  std::string file;
  bool massErase = false;
  bool noProgram = false;
  bool noVerify = false;
  uint32_t checksumSource = 0;
  bool run = false;
};

// Highest address a download accepts, as the sequences check it before programming.
constexpr uint32_t kI2cLastAddress = 0x0F7FF;
constexpr uint32_t kLinSmallFlashLastAddress = 0x877FF;
constexpr uint32_t kLinLargeFlashLastAddress = 0x977FF;

bool FileExceedsFlash(const ProjectState& s) {
  if (s.linVariant != kLinVariant) return s.lastAddress > kI2cLastAddress;
  if (s.largeFlash == 0) return s.lastAddress > kLinSmallFlashLastAddress;
  if (s.largeFlash == 1) return s.lastAddress > kLinLargeFlashLastAddress;
  return false;
}

// A failed download is the file's fault when the file gave nothing to download
// (unreadable, or no data records) or reaches past the target's flash; the
// sequence has already said which through its messages.
int FailedDownloadStatus() {
  const ProjectState& s = projectState;
  if (s.hexByteCount == 0 || FileExceedsFlash(s)) return kExitUsage;
  return kExitFailed;
}

int Flash(const FlashOptions& o, DownloaderDialog& dialog) {
  ProjectState& s = projectState;
  s.hexFilePath = o.file;
  s.massEraseEnabled = o.massErase ? 1 : 0;
  s.programEnabled = o.noProgram ? 0 : 1;
  s.verifyEnabled = o.noVerify ? 0 : 1;
  s.checksumSource = o.checksumSource;

  if (!dialog.OnStart()) return kExitNotConnected;
  if (!dialog.OnFlash()) return FailedDownloadStatus();
  // A program that did not download completely is never started.
  if (o.run && !dialog.OnRun()) return kExitFailed;
  return kExitOk;
}

}  // namespace

CommandAction AddFlashCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "flash", "connect, then erase, program and verify the target's flash with FILE");
  auto o = std::make_shared<FlashOptions>();
  command->add_option("FILE", o->file, "Intel HEX file")->required()->check(CLI::ExistingFile);
  AddDongleOptions(*command, o->dongle);
  command->add_flag("--mass-erase", o->massErase, "erase the whole flash first");
  command->add_flag("--no-program", o->noProgram, "do not program");
  command->add_flag("--no-verify", o->noVerify, "do not verify");
  const std::map<std::string, uint32_t> sources{{"calculated", 0}, {"development", 1}, {"file", 2}};
  command
      ->add_option("--checksum", o->checksumSource,
                   "LIN: word at image offset 0x14: calculated, development or file")
      ->transform(CLI::CheckedTransformer(sources))
      ->default_str("calculated");
  command->add_flag("--run", o->run, "start the program after a successful download");
  return [o] {
    return RunDongleCommand(o->dongle, [o](DownloaderDialog& dialog) { return Flash(*o, dialog); });
  };
}

}  // namespace tolvik
