#pragma once
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tolvik {

// Options written before the command (`tolvik --variant lin --simulate flash FILE`)
// belong to the command, as other flashers take them: they are moved to just after
// the command word, where the command's parser finds them, in the order given. The
// program's own options (-h, --help, -V, --version) stay where they are. `words`
// is the whole command line, the program's name first. Returns the complaint about
// an option before the command that no command takes; nothing when all is well.
std::optional<std::string> MoveOptionsAfterCommand(CLI::App& app, std::vector<std::string>& words);

}  // namespace tolvik
