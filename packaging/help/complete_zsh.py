"""The zsh completion of a program's command line (command_line_places.CommandLine):
an _arguments list for each place. The options before the command are in the
program's own list, so that _arguments steps over their values to find the command."""

import re


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def description(text):
    return text.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]")


def value_name(entry):
    """The first word of what an option takes (TEXT, SECONDS, KIND@N), for the prompt."""
    word = re.match(r"[\w@.-]+", entry.value)
    return word.group(0) if word else "value"


def value_action(entry):
    if entry.choices_go_on():
        return ":value:{compadd -S '' -- " + " ".join(entry.choices()) + "}"
    if entry.choices():
        return ":value:(" + " ".join(entry.choices()) + ")"
    if entry.takes_file():
        return ":file:_files"
    if entry.value:
        return ":" + value_name(entry) + ": "
    return ""


def option_arguments(place):
    arguments = []
    for entry in place.options:
        exclusive = "(" + " ".join(entry.names) + ")" if len(entry.names) > 1 else ""
        for name in entry.names:
            # "--variant=" takes its value as the next word or after "=" in the same.
            joined = "=" if entry.value and name.startswith("--") else ""
            arguments.append(quote(f"{exclusive}{name}{joined}[{description(entry.text)}]"
                                   f"{value_action(entry)}"))
    return arguments


def positional_arguments(place, line):
    arguments = []
    for position, entry in enumerate(place.positionals, 1):
        if entry.takes_command():
            action = "(" + " ".join(line.command_words()) + ")"
        elif entry.takes_file():
            action = "_files"
        else:
            action = " "
        arguments.append(quote(f"{position}:{description(entry.names[0].lower())}:{action}"))
    return arguments


def arguments_call(arguments, flags):
    out = [f"  _arguments {flags} \\"]
    out += ["    " + argument + " \\" for argument in arguments]
    out[-1] = out[-1][:-2]
    return out


def zsh(line):
    fn = "_" + line.name.replace("-", "_")
    out = [f"#compdef {line.name}",
           f'# zsh completion for {line.name}, made at build time from "{line.name} --help".',
           ""]
    before, *after = line.places
    if not line.commands:
        out += [f"{fn}() {{"]
        out += arguments_call(option_arguments(before) + positional_arguments(before, line), "-s")
        out += ["}", "", f'{fn} "$@"', ""]
        return "\n".join(out)
    for place in after:
        out += [f"{fn}_{place.command}() {{"]
        out += arguments_call(option_arguments(place) + positional_arguments(place, line), "-s")
        out += ["}", ""]
    described = [quote(word + ":" + text) for word, text in line.commands]
    out += [f"{fn}() {{",
            "  local curcontext=$curcontext state line",
            "  typeset -A opt_args"]
    out += arguments_call(option_arguments(before) + ["'1:command:->command'",
                                                      "'*::argument:->argument'"], "-C")
    out += ["  case $state in",
            "    command)",
            "      local -a commands",
            "      commands=(" + " ".join(described) + ")",
            "      _describe -t commands command commands ;;",
            "    argument)",
            "      case $line[1] in"]
    out += [f"        {place.command}) {fn}_{place.command} ;;" for place in after]
    out += ["      esac ;;", "  esac", "}", "", f'{fn} "$@"', ""]
    return "\n".join(out)
