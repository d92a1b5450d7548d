#!/usr/bin/env python3
"""Writes a program's completion for bash, zsh or fish from its own --help.

  make_completions.py PROGRAM NAME bash|zsh|fish OUTPUT

Commands, options, the words an option takes when help lists them, and file names
where help says FILE: the completion offers what the program takes, nothing else.
"""

import re
import sys

from help_text import read_program


def scopes(program):
    """(command word or "", page) for every place options are read."""
    return [(entry.names[0], page) for entry, page in program.commands] or [("", program.page)]


def option_words(page):
    return [name for entry in page.options() for name in entry.names]


def takes_files(page):
    return any(entry.takes_file() for entry in page.positionals())


# bash ----------------------------------------------------------------------------

def bash(program):
    fn = "_" + program.name.replace("-", "_")
    out = [f'# bash completion for {program.name}, made at build time from "{program.name} --help".',
           f"{fn}() {{",
           '  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}',
           '  local command="" options="" files="" i']
    if program.commands:
        out += ['  for ((i = 1; i < COMP_CWORD; i++)); do',
                '    case ${COMP_WORDS[i]} in',
                '      -*) ;;',
                '      *) command=${COMP_WORDS[i]}; break ;;',
                '    esac',
                '  done']
    out.append('  case $command in')
    if program.commands:
        words = " ".join(entry.names[0] for entry, _ in program.commands)
        top = " ".join(option_words(program.page))
        out += ['    "")',
                '      if [[ $cur != -* ]]; then',
                f'        COMPREPLY=($(compgen -W "{words}" -- "$cur"))',
                '        return',
                '      fi',
                f'      options="{top}" ;;']
    for word, page in scopes(program):
        out.append(f'    {word or chr(34) * 2})')
        values = [e for e in page.options() if e.value]
        if values:
            out.append('      case $prev in')
            for entry in values:
                names = "|".join(entry.names)
                if entry.choices():
                    action = f'COMPREPLY=($(compgen -W "{" ".join(entry.choices())}" -- "$cur"))'
                    if entry.choices_go_on():
                        action = "compopt -o nospace 2>/dev/null; " + action
                elif entry.takes_file():
                    action = 'COMPREPLY=($(compgen -f -- "$cur"))'
                else:
                    action = ":"
                out.append(f'        {names}) {action}; return ;;')
            out.append('      esac')
        out.append(f'      options="{" ".join(option_words(page))}"')
        out.append(f'      files={"1" if takes_files(page) else ""} ;;')
    out += ['  esac',
            '  if [[ $cur == -* || -z $files ]]; then',
            '    COMPREPLY=($(compgen -W "$options" -- "$cur"))',
            '  else',
            '    COMPREPLY=($(compgen -f -- "$cur"))',
            '  fi',
            '}',
            f'complete -o filenames -F {fn} {program.name}',
            '']
    return "\n".join(out)


# zsh -----------------------------------------------------------------------------

def zsh_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def zsh_description(text):
    return text.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]")


def zsh_value_name(entry):
    """The first word of what an option takes (TEXT, SECONDS, KIND@N), for the prompt."""
    word = re.match(r"[\w@.-]+", entry.value)
    return word.group(0) if word else "value"


def zsh_arguments(page):
    arguments = []
    for entry in page.options():
        exclusive = "(" + " ".join(entry.names) + ")" if len(entry.names) > 1 else ""
        if entry.choices_go_on():
            action = ":value:{compadd -S '' -- " + " ".join(entry.choices()) + "}"
        elif entry.choices():
            action = ":value:(" + " ".join(entry.choices()) + ")"
        elif entry.takes_file():
            action = ":file:_files"
        elif entry.value:
            action = ":" + zsh_value_name(entry) + ": "
        else:
            action = ""
        for name in entry.names:
            arguments.append(zsh_quote(f"{exclusive}{name}[{zsh_description(entry.text)}]{action}"))
    for position, entry in enumerate(page.positionals(), 1):
        action = "_files" if entry.takes_file() else " "
        arguments.append(zsh_quote(f"{position}:{zsh_description(entry.names[0].lower())}:{action}"))
    return arguments


def zsh(program):
    fn = "_" + program.name.replace("-", "_")
    out = [f"#compdef {program.name}",
           f'# zsh completion for {program.name}, made at build time from "{program.name} --help".',
           ""]
    if not program.commands:
        out += [f"{fn}() {{", "  _arguments -s \\"]
        out += ["    " + argument + " \\" for argument in zsh_arguments(program.page)]
        out[-1] = out[-1][:-2]
        out += ["}", "", f'{fn} "$@"', ""]
        return "\n".join(out)
    for word, page in scopes(program):
        out += [f"{fn}_{word}() {{", "  _arguments -s \\"]
        out += ["    " + argument + " \\" for argument in zsh_arguments(page)]
        out[-1] = out[-1][:-2]
        out += ["}", ""]
    described = [zsh_quote(entry.names[0] + ":" + entry.text) for entry, _ in program.commands]
    out += [f"{fn}() {{",
            "  local curcontext=$curcontext state line",
            "  typeset -A opt_args",
            "  _arguments -C \\"]
    out += ["    " + argument + " \\" for argument in zsh_arguments(program.page)]
    out += ["    '1:command:->command' \\",
            "    '*::argument:->argument'",
            "  case $state in",
            "    command)",
            "      local -a commands",
            "      commands=(" + " ".join(described) + ")",
            "      _describe -t commands command commands ;;",
            "    argument)",
            "      case $line[1] in"]
    out += [f"        {word}) {fn}_{word} ;;" for word, _ in scopes(program)]
    out += ["      esac ;;", "  esac", "}", "", f'{fn} "$@"', ""]
    return "\n".join(out)


# fish ----------------------------------------------------------------------------

def fish_quote(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def fish_lines(name, condition, page):
    prefix = f"complete -c {name}" + (f" -n {fish_quote(condition)}" if condition else "")
    out = []
    for entry in page.options():
        flags = "".join(f" -s {n[1:]}" for n in entry.short_names)
        flags += "".join(f" -l {n[2:]}" for n in entry.long_names)
        if entry.choices():
            flags += " -x -a " + fish_quote(" ".join(entry.choices()))
        elif entry.takes_file():
            flags += " -r -F"
        elif entry.value:
            flags += " -x"
        out.append(f"{prefix}{flags} -d {fish_quote(entry.text)}")
    if takes_files(page):
        out.append(f"{prefix} -F")
    return out


def fish(program):
    name = program.name
    out = [f'# fish completion for {name}, made at build time from "{name} --help".',
           f"complete -c {name} -f"]
    if not program.commands:
        return "\n".join(out + fish_lines(name, "", program.page) + [""])
    out += fish_lines(name, "__fish_use_subcommand", program.page)
    for entry, _ in program.commands:
        out.append(f"complete -c {name} -n __fish_use_subcommand -a {entry.names[0]} "
                   f"-d {fish_quote(entry.text)}")
    for word, page in scopes(program):
        out += fish_lines(name, f"__fish_seen_subcommand_from {word}", page)
    return "\n".join(out + [""])


def main():
    path, name, shell, output = sys.argv[1:5]
    text = {"bash": bash, "zsh": zsh, "fish": fish}[shell](read_program(path, name))
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
