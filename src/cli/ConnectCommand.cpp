/*
 * Registers the `connect` subcommand, binding the dongle options to a shared DongleOptions that
 * the returned action also holds, so the action reads the values the parser filled in. The action
 * runs one dongle session and calls the dialog's start step. When that step succeeds, it prints
 * the dongle's two revision texts, taken from the project state, on stdout.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/Cp1252.h"
#include "platform/VisibleText.h"
#include "session/DongleCommand.h"
#include "session/FailureReason.h"
#include "state/ProjectState.h"

namespace tolvik {

CommandAction AddConnectCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "connect", "open the dongle, identify the target and read the dongle's revision texts");
  // Shared ownership keeps the options alive after this function returns, for as long as the
  // action exists.
  auto options = std::make_shared<DongleOptions>();
  AddDongleOptions(*command, *options);
  command->footer(
      "Prints the log lines of Start (\"Connected to\" and the target) and the dongle's\n"
      "revision texts.\n"
      "Exit status: 0 dongle and target answered; 2 the command line is wrong; 3 no dongle\n"
      "or target answered; 130, 143 or 129 stopped by Ctrl-C, SIGTERM or SIGHUP between\n"
      "two requests (a second Ctrl-C ends at once); 1 standard output could not be written.");
  return [options] {
    return RunDongleCommand(*options, [options](DownloaderDialog& dialog, DongleSession&) {
      // A start that fails ends the command with the not-connected status, and the reason given
      // depends on whether the simulator is in use.
      if (!dialog.OnStart())
        return ConsoleFailure(ConnectFailureReason(options->UsesSimulator()), kExitNotConnected);
      // The dongle's own texts: shown, never obeyed.
      std::cout << "dongle firmware: " << VisibleText(Cp1252ToUtf8(projectState.dongleFirmwareText))
                << '\n'
                << "dongle hardware: " << VisibleText(Cp1252ToUtf8(projectState.dongleHardwareText))
                << '\n';
      return kExitOk;
    });
  };
}

}  // namespace tolvik
