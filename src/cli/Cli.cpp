#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <vector>

#include "cli/Commands.h"
#include "cli/HelpFormat.h"
#include "session/Version.h"

namespace tolvik {

namespace {

std::string Bare(const std::string& option) { return option.substr(option.find_first_not_of('-')); }

CLI::App* FindCommand(CLI::App& app, const std::string& name) {
  for (CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

// Says what is wrong with a command or option the parser does not know, and the
// nearest one it does know; nothing when every word is known. CLI11 alone would
// take an unknown option's value for the file ("--var lin" looks for a file "lin").
std::optional<std::string> UnknownWord(CLI::App& app, int argc, char** argv) {
  int i = 1;
  while (i < argc && argv[i][0] == '-') ++i;  // -h, --help, -V, --version are the app's own
  if (i >= argc) return std::nullopt;
  const std::string command = argv[i];
  CLI::App* sub = FindCommand(app, command);
  if (!sub) {
    std::string text = "unknown command '" + command + "'";
    const std::string nearest = NearestName(command, CommandNames(app));
    if (!nearest.empty()) text += "; did you mean '" + nearest + "'?";
    return text + "\nRun 'tolvik help' for the commands.";
  }
  for (++i; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    if (word.size() < 2 || word[0] != '-') continue;
    const bool hasValue = word.find('=') != std::string::npos;
    const std::string name = word.substr(0, word.find('='));
    const CLI::Option* option = sub->get_option_no_throw(name);
    if (name == "-h" || name == "--help") continue;
    if (!option) {
      std::vector<std::string> names;
      for (const CLI::Option* known : sub->get_options()) {
        for (const std::string& longName : known->get_lnames()) names.push_back(longName);
      }
      std::string text = "tolvik " + command + ": unknown option " + name;
      const std::string nearest = NearestName(Bare(name), names);
      if (!nearest.empty()) text += "; did you mean --" + nearest + "?";
      return text + "\nRun 'tolvik help " + command + "' for its options.";
    }
    // The value that follows may itself start with '-' ("--timeout -1").
    if (option->get_expected_min() > 0 && !hasValue) ++i;
  }
  return std::nullopt;
}

}  // namespace

int RunCli(int argc, char** argv) { return RunCli(argc, argv, DetectTerminal()); }

int RunCli(int argc, char** argv, const TerminalTraits& terminal) {
  CLI::App app{
      "tolvik: download Intel HEX firmware into 5510/5512 flash through the "
      "I2C or LIN dongle",
      "tolvik"};
  UsePlainHelp(app);
  app.require_subcommand(1);
  app.set_version_flag("-V,--version", VersionText(),
                       "print the version of tolvik and of the libftdi it runs with");

  std::vector<std::pair<CLI::App*, CommandAction>> commands;
  auto add = [&](CommandAction action) {
    commands.emplace_back(app.get_subcommands({}).back(), std::move(action));
  };
  // Subcommands register here, one line each.
  add(AddConnectCommand(app));
  add(AddFlashCommand(app, terminal, std::vector<std::string>(argv, argv + argc)));
  add(AddRunCommand(app));
  add(AddInfoCommand(app));
  add(AddPlanCommand(app));
  add(AddListCommand(app));

  CLI::App* help = app.add_subcommand("help", "show the help of tolvik, or of COMMAND");
  std::string topic;
  help->add_option("COMMAND", topic, "a command of tolvik");

  if (const std::optional<std::string> unknown = UnknownWord(app, argc, argv)) {
    std::cerr << (unknown->rfind("tolvik", 0) == 0 ? "" : "tolvik: ") << *unknown << std::endl;
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return e.get_exit_code() == 0 ? kExitOk : (code ? kExitUsage : kExitOk);
  }
  if (help->parsed()) {
    if (topic.empty()) {
      std::cout << app.get_formatter()->make_help(&app, "tolvik", CLI::AppFormatMode::Normal);
      return kExitOk;
    }
    CLI::App* sub = FindCommand(app, topic);
    if (!sub || sub == help) {
      std::cerr << "tolvik: unknown command '" << topic << "'\nRun 'tolvik help' for the commands."
                << std::endl;
      return kExitUsage;
    }
    std::cout << sub->help("tolvik");
    return kExitOk;
  }
  for (auto& [sub, action] : commands) {
    if (sub->parsed()) return action();
  }
  return kExitUsage;
}

}  // namespace tolvik
