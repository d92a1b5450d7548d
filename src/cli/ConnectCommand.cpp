#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/Cp1252.h"
#include "session/DongleCommand.h"
#include "session/FailureReason.h"
#include "state/ProjectState.h"

namespace tolvik {

CommandAction AddConnectCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "connect", "open the dongle, identify the target and read the dongle's revision texts");
  auto options = std::make_shared<DongleOptions>();
  AddDongleOptions(*command, *options);
  return [options] {
    return RunDongleCommand(*options, [options](DownloaderDialog& dialog, DongleSession&) {
      if (!dialog.OnStart()) return ConsoleFailure(ConnectFailureReason(options->UsesSimulator()), kExitNotConnected);
      std::cout << "dongle firmware: " << Cp1252ToUtf8(projectState.dongleFirmwareText) << '\n'
                << "dongle hardware: " << Cp1252ToUtf8(projectState.dongleHardwareText) << '\n';
      return kExitOk;
    });
  };
}

}  // namespace tolvik
