#pragma once
#include <functional>

namespace CLI {
class App;
}

namespace tolvik {

// Each subcommand registers itself on the app and stores the action that runs it.
// The action returns the exit status.
using CommandAction = std::function<int()>;

// One declaration per subcommand, e.g. CommandAction AddInfoCommand(CLI::App& app);
CommandAction AddConnectCommand(CLI::App& app);
CommandAction AddRunCommand(CLI::App& app);
CommandAction AddFlashCommand(CLI::App& app);
CommandAction AddInfoCommand(CLI::App& app);

}  // namespace tolvik
