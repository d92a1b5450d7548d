#pragma once
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tolvik {

struct TerminalTraits;

// Each subcommand registers itself on the app and stores the action that runs it.
// The action returns the exit status.
using CommandAction = std::function<int()>;

// One declaration per subcommand, e.g. // `verify` and `erase` report as `flash` does, on one
// dongle.
CommandAction AddVerifyCommand(CLI::App& app, const TerminalTraits& terminal);
CommandAction AddEraseCommand(CLI::App& app, const TerminalTraits& terminal);
CommandAction AddInfoCommand(CLI::App& app);
CommandAction AddConnectCommand(CLI::App& app);
CommandAction AddRunCommand(CLI::App& app);
// The flash command's progress and result line suit the terminal they go to. With
// several dongles it runs itself once per dongle, from its own `arguments` (the
// whole command line, the program's name first, as the commands read it; it must
// outlive the action).
CommandAction AddFlashCommand(CLI::App& app, const TerminalTraits& terminal,
                              const std::vector<std::string>& arguments);
// `verify` and `erase` report as `flash` does, on one dongle.
CommandAction AddVerifyCommand(CLI::App& app, const TerminalTraits& terminal);
CommandAction AddEraseCommand(CLI::App& app, const TerminalTraits& terminal);
CommandAction AddInfoCommand(CLI::App& app);
CommandAction AddPlanCommand(CLI::App& app);
CommandAction AddListCommand(CLI::App& app);
CommandAction AddStampCommand(CLI::App& app);

}  // namespace tolvik
