#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <vector>

#include "cli/ArgumentOrder.h"
#include "cli/Commands.h"
#include "cli/HelpFormat.h"
#include "platform/StandardOutput.h"
#include "platform/VisibleText.h"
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
std::optional<std::string> UnknownWord(CLI::App& app, const std::vector<std::string>& words) {
  const size_t argc = words.size();
  size_t i = 1;
  while (i < argc && words[i][0] == '-') ++i;  // -h, --help, -V, --version are the app's own
  if (i >= argc) return std::nullopt;
  const std::string command = words[i];
  CLI::App* sub = FindCommand(app, command);
  if (!sub) {
    std::string text = "unknown command '" + command + "'";
    const std::string nearest = NearestName(command, CommandNames(app));
    if (!nearest.empty()) text += "; did you mean '" + nearest + "'?";
    return text + "\nRun 'tolvik help' for the commands.";
  }
  for (++i; i < argc; ++i) {
    const std::string& word = words[i];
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

// The command a command line names, when it names a known one.
std::string CommandOf(CLI::App& app, const std::vector<std::string>& words) {
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].empty() || words[i][0] != '-') {
      return FindCommand(app, words[i]) ? words[i] : std::string();
    }
  }
  return {};
}

// The parser's words for what it missed or did not expect, in ours.
std::string ParseErrorText(const CLI::App& app, const CLI::ParseError& e) {
  if (dynamic_cast<const CLI::RequiredError*>(&e) &&
      std::string(e.what()).find("ubcommand") != std::string::npos) {
    std::string names;
    for (const std::string& name : CommandNames(app)) {
      if (name != "help") names += (names.empty() ? "" : ", ") + name;
    }
    return "a command is needed: " + names;
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const std::string what = e.what();
    return "unexpected argument" + what.substr(what.find(':'));
  }
  return e.what();
}

// The parser's complaint as tolvik's own: "tolvik flash: FILE is required", with
// where to look for the right words.
void SayParseError(const std::string& command, const std::string& what) {
  const std::string who = command.empty() ? "tolvik" : "tolvik " + command;
  const std::string help = command.empty() ? "tolvik help" : "tolvik help " + command;
  std::cerr << who << ": " << VisibleLines(what) << "\nRun '" << help << "' for "
            << (command.empty() ? "the commands" : "its options") << "." << std::endl;
}

// The commands whose output is their result: what they print is lost when it
// cannot be written, so they fail, whatever became of it.
bool OutputIsTheResult(const std::string& command) {
  return command == "info" || command == "plan" || command == "list";
}

// Output that could not be written fails a command that had succeeded: a program
// reading it would get nothing and a success. The work itself has finished as
// usual (a flash is never cut for it, its board record is written), and a failed
// command keeps its own status. A reader that went away only fails the commands
// whose output is their result: it must neither stop a flash nor make it look failed.
int OutputWritten(const std::string& command, int status) {
  std::cout.flush();
  std::string cause;
  const OutputLoss loss = StandardOutputLoss(cause);
  if (loss == OutputLoss::kNone) return status;
  if (loss == OutputLoss::kReaderGone && !OutputIsTheResult(command)) return status;
  std::cerr << (command.empty() ? "tolvik" : "tolvik " + command)
            << ": standard output could not be written" << (cause.empty() ? "" : ": " + cause)
            << std::endl;
  return status == kExitOk ? kExitFailed : status;
}

}  // namespace

int RunCli(int argc, char** argv) { return RunCli(argc, argv, DetectTerminal()); }

int RunCli(int argc, char** argv, const TerminalTraits& terminal) {
  CLI::App app{
      "tolvik: download Intel HEX firmware into 5510/5512 flash through the "
      "I2C or LIN dongle",
      "tolvik"};
  UsePlainHelp(app);
  app.footer(
      "A command's options may come before it: tolvik --variant lin flash FILE.\n"
      "TOLVIK_VARIANT, TOLVIK_SERIAL and TOLVIK_BACKEND give the defaults of --variant,\n"
      "--serial and --backend; an option given wins. 'tolvik help COMMAND' shows a\n"
      "command's options and its exit statuses.\n"
      "Exit status: 0 every step succeeded; 1 a download, verify, erase or run failed, or\n"
      "standard output could not be written; 2 the command line is wrong, or FILE is\n"
      "refused before anything is erased; 3 no dongle or target answered; 130, 143 or 129\n"
      "stopped by Ctrl-C, SIGTERM or SIGHUP (the terminal closed).");
  app.require_subcommand(1);
  app.set_version_flag("-V,--version", VersionText(), kVersionHelp);

  // The command line as the commands read it: options before the command moved
  // after it. A station's workers are started with it.
  std::vector<std::string> words(argv, argv + argc);
  std::vector<std::pair<CLI::App*, CommandAction>> commands;
  auto add = [&](CommandAction action) {
    commands.emplace_back(app.get_subcommands({}).back(), std::move(action));
  };
  // Subcommands register here, one line each.
  add(AddConnectCommand(app));
  add(AddFlashCommand(app, terminal, words));
  add(AddVerifyCommand(app, terminal));
  add(AddEraseCommand(app, terminal));
  add(AddRunCommand(app));
  add(AddInfoCommand(app));
  add(AddPlanCommand(app));
  add(AddListCommand(app));
  add(AddStampCommand(app));

  CLI::App* help = app.add_subcommand("help", "show the help of tolvik, or of COMMAND");
  std::string topic;
  help->add_option("COMMAND", topic, "a command of tolvik");

  std::optional<std::string> unknown = MoveOptionsAfterCommand(app, words);
  if (!unknown) unknown = UnknownWord(app, words);
  if (unknown) {
    // The words complained of are the user's own, as typed: made visible.
    std::cerr << (unknown->rfind("tolvik", 0) == 0 ? "" : "tolvik: ") << VisibleLines(*unknown)
              << std::endl;
    return kExitUsage;
  }
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  try {
    app.parse(static_cast<int>(words.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    // Help and version are printed as asked for; every other complaint is ours.
    if (e.get_exit_code() == 0) {
      return OutputWritten(CommandOf(app, words), app.exit(e) == 0 ? kExitOk : kExitUsage);
    }
    SayParseError(CommandOf(app, words), ParseErrorText(app, e));
    return kExitUsage;
  }
  if (help->parsed()) {
    if (topic.empty()) {
      std::cout << app.get_formatter()->make_help(&app, "tolvik", CLI::AppFormatMode::Normal);
      return OutputWritten("help", kExitOk);
    }
    CLI::App* sub = FindCommand(app, topic);
    if (!sub || sub == help) {
      std::cerr << "tolvik: unknown command '" << VisibleText(topic)
                << "'\nRun 'tolvik help' for the commands." << std::endl;
      return kExitUsage;
    }
    std::cout << sub->help("tolvik");
    return OutputWritten("help", kExitOk);
  }
  for (auto& [sub, action] : commands) {
    if (sub->parsed()) return OutputWritten(sub->get_name(), action());
  }
  return kExitUsage;
}

}  // namespace tolvik
