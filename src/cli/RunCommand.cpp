#include <CLI/CLI.hpp>
#include <memory>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "session/DongleCommand.h"
#include "session/FailureReason.h"

namespace tolvik {

CommandAction AddRunCommand(CLI::App& app) {
  CLI::App* command =
      app.add_subcommand("run", "connect, then start the downloaded program on the target");
  auto options = std::make_shared<DongleOptions>();
  AddDongleOptions(*command, *options);
  return [options] {
    return RunDongleCommand(*options, [options](DownloaderDialog& dialog, DongleSession&) {
      if (!dialog.OnStart()) return ConsoleFailure(ConnectFailureReason(options->UsesSimulator()), kExitNotConnected);
      if (!dialog.OnRun()) return ConsoleFailure(RunFailureReason(), kExitFailed);
      return kExitOk;
    });
  };
}

}  // namespace tolvik
