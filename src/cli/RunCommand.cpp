/*
 * Adds the `run` subcommand, whose action connects through the dialog's OnStart and then calls
 * OnRun. A failed connect ends with kExitNotConnected, a refused run with kExitFailed, and success
 * with kExitOk. The dongle options are shared between the parser and the action.
 */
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
  command->footer(
      "Connects as Start does, then sends the run command (I2C) or the restart frame (LIN).\n"
      "Exit status: 0 the target started the program; 1 it refused the run; 2 the command\n"
      "line is wrong; 3 no dongle or target answered; 130, 143 or 129 stopped by Ctrl-C,\n"
      "SIGTERM or SIGHUP between two requests (a second Ctrl-C ends at once).");
  return [options] {
    return RunDongleCommand(*options, [options](DownloaderDialog& dialog, DongleSession&) {
      if (!dialog.OnStart())
        return ConsoleFailure(ConnectFailureReason(options->UsesSimulator()), kExitNotConnected);
      if (!dialog.OnRun()) return ConsoleFailure(RunFailureReason(), kExitFailed);
      return kExitOk;
    });
  };
}

}  // namespace tolvik
