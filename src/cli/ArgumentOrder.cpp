/*
 * Lets options be written before the command word by moving them behind it, so the command line
 * parser sees them as options of that command. Program options (help, version) stay in front. An
 * option that no command knows, or options with no command after them, yield an error text. On any
 * error the words are left unchanged.
 */
#include "cli/ArgumentOrder.h"

#include <CLI/CLI.hpp>

#include "cli/HelpFormat.h"

namespace tolvik {

namespace {

bool IsProgramOption(const std::string& name) {
  return name == "-h" || name == "--help" || name == "-V" || name == "--version";
}

// The option of that name in any command, or nullptr when no command takes it.
const CLI::Option* AnyCommandOption(CLI::App& app, const std::string& name) {
  for (CLI::App* command : app.get_subcommands({})) {
    if (const CLI::Option* option = command->get_option_no_throw(name)) return option;
  }
  return nullptr;
}

std::vector<std::string> AllLongNames(CLI::App& app) {
  std::vector<std::string> names;
  for (CLI::App* command : app.get_subcommands({})) {
    for (const CLI::Option* option : command->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back(name);
    }
  }
  return names;
}

}  // namespace

std::optional<std::string> MoveOptionsAfterCommand(CLI::App& app, std::vector<std::string>& words) {
  std::vector<std::string> moved;
  // The program name is kept first; an empty list gets "tolvik" in its place.
  std::vector<std::string> kept{words.empty() ? std::string("tolvik") : words.front()};
  size_t i = 1;
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Scanning stops at "--" or at the first word that is not an option; a lone "-" counts as a
    // word too.
    if (word == "--" || word.size() < 2 || word[0] != '-') break;
    const std::string name = word.substr(0, word.find('='));
    if (IsProgramOption(name)) {
      kept.push_back(word);
      continue;
    }
    const CLI::Option* option = AnyCommandOption(app, name);
    if (!option) {
      std::string text = "unknown option " + name + " before the command";
      const std::string bare = name.substr(name.find_first_not_of('-'));
      const std::string nearest = NearestName(bare, AllLongNames(app));
      if (!nearest.empty()) text += "; did you mean --" + nearest + "?";
      return text + "\nRun 'tolvik help' for the commands.";
    }
    moved.push_back(word);
    // Its value follows, unless written NAME=VALUE; it may itself start with '-'.
    const bool takesValue = option->get_expected_min() > 0 && word.find('=') == std::string::npos;
    // Example: in "--variant lin flash F", both "--variant" and "lin" are moved, and the scan
    // stops at "flash".
    if (takesValue && i + 1 < words.size()) moved.push_back(words[++i]);
  }
  if (moved.empty()) return std::nullopt;
  // Options, and no command after them: the last value would pass for the command.
  if (i >= words.size() || words[i] == "--") {
    std::string names;
    for (const CLI::App* command : app.get_subcommands({})) {
      if (command->get_name() != "help") names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return "no command given; a command is needed after the options (tolvik --variant lin flash "
           "FILE): " +
           names + "\nRun 'tolvik help' for the commands.";
  }
  // Result order: program name, kept program options, the command, the moved options, then the
  // rest untouched; "tolvik --variant lin flash F" becomes "tolvik flash --variant lin F".
  kept.push_back(words[i]);
  kept.insert(kept.end(), moved.begin(), moved.end());
  kept.insert(kept.end(), words.begin() + static_cast<long>(i) + 1, words.end());
  words = std::move(kept);
  return std::nullopt;
}

}  // namespace tolvik
