#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <vector>

#include "cli/Commands.h"

namespace tolvik {

int RunCli(int argc, char** argv) { return RunCli(argc, argv, DetectTerminal()); }

int RunCli(int argc, char** argv, const TerminalTraits& terminal) {
  CLI::App app{
      "tolvik: download Intel HEX firmware into 5510/5512 flash through the "
      "I2C or LIN dongle"};
  app.require_subcommand(1);

  std::vector<std::pair<CLI::App*, CommandAction>> commands;
  auto add = [&](CommandAction action) {
    commands.emplace_back(app.get_subcommands({}).back(), std::move(action));
  };
  // Subcommands register here, one line each.
  add(AddConnectCommand(app));
  add(AddFlashCommand(app, terminal));
  add(AddRunCommand(app));
  add(AddInfoCommand(app));
  add(AddPlanCommand(app));
  add(AddListCommand(app));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return e.get_exit_code() == 0 ? kExitOk : (code ? kExitUsage : kExitOk);
  }
  for (auto& [sub, action] : commands) {
    if (sub->parsed()) return action();
  }
  return kExitUsage;
}

}  // namespace tolvik
