"""The fish completion of a program's command line (command_line_places.CommandLine).

fish's own test for "a command was typed" takes any word that is no option for the
command, an option's value too ("tolvik --variant lin"); the completion brings a
function that steps over the values of the options that take one."""


def quote(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def command_functions(line):
    """__NAME_command prints the command typed before the cursor, or fails when there is
    none yet; __NAME_command_is WORD says whether it is WORD."""
    fn = "__" + line.name.replace("-", "_") + "_command"
    return fn, [
        f"function {fn}",
        "    set -l words (commandline -poc)",
        "    set -e words[1]",
        "    set -l skip",
        "    for word in $words",
        "        if set -q skip[1]",
        "            set -e skip",
        "            continue",
        "        end",
        "        switch $word",
        *([f"            case {' '.join(line.value_option_names())}",
           "                set skip 1"] if line.value_option_names() else []),
        "            case '-*'",
        "            case '*'",
        "                echo $word",
        "                return 0",
        "        end",
        "    end",
        "    return 1",
        "end",
        "",
        f"function {fn}_is",
        f"    set -l command ({fn})",
        '    test "$command" = "$argv[1]"',
        "end",
        ""]


def place_lines(line, condition, place):
    prefix = f"complete -c {line.name}" + (f" -n {quote(condition)}" if condition else "")
    out = []
    for entry in place.options:
        flags = "".join(f" -s {n[1:]}" for n in entry.short_names)
        flags += "".join(f" -l {n[2:]}" for n in entry.long_names)
        if entry.choices():
            flags += " -x -a " + quote(" ".join(entry.choices()))
        elif entry.takes_file():
            flags += " -r -F"
        elif entry.value:
            flags += " -x"
        out.append(f"{prefix}{flags} -d {quote(entry.text)}")
    if place.words == "files":
        out.append(f"{prefix} -F")
    elif place.words == "commands" and place.command:
        out.append(f"{prefix} -a {quote(' '.join(line.command_words()))}")
    return out


def fish(line):
    name = line.name
    out = [f'# fish completion for {name}, made at build time from "{name} --help".',
           f"complete -c {name} -f"]
    before, *after = line.places
    if not line.commands:
        return "\n".join(out + place_lines(line, "", before) + [""])
    fn, functions = command_functions(line)
    out = out[:1] + [""] + functions + out[1:]
    out += place_lines(line, f"not {fn}", before)
    for word, text in line.commands:
        out.append(f"complete -c {name} -n {quote('not ' + fn)} -a {word} -d {quote(text)}")
    for place in after:
        out += place_lines(line, f"{fn}_is {place.command}", place)
    return "\n".join(out + [""])
