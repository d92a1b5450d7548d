"""Where on a program's command line each word may be typed, as its completions need it.

A place is either the words before the command (or, for a program without commands,
the whole line) or the words after one command. Each place has the options read
there and what its other words are: commands, files or nothing the shell can offer.
"""

from dataclasses import dataclass

from help_text import Entry

# Help says this when the program takes a command's options before the command
# ("tolvik --variant lin flash FILE"): they are read as if they followed it.
OPTIONS_BEFORE_COMMAND = "A command's options may come before it"

# The first word that is no option, in a program with commands.
COMMAND = Entry(["COMMAND"], "", "the command")


@dataclass
class Place:
    command: str  # the command word; "" before the command
    options: list  # Entry, each name once
    positionals: list  # Entry of each word that is no option, in help's order

    @property
    def words(self):
        """What the words that are no option are: "commands", "files" or ""."""
        if any(entry.takes_command() for entry in self.positionals):
            return "commands"
        if any(entry.takes_file() for entry in self.positionals):
            return "files"
        return ""


@dataclass
class CommandLine:
    name: str
    commands: list  # (word, text) of each command, in help's order
    places: list  # Place; the one before the command first

    def command_words(self):
        return [word for word, _ in self.commands]

    def value_option_names(self):
        """Every option name, anywhere, that is followed by its value: the words to
        skip when looking for the command."""
        names = []
        for place in self.places:
            for entry in place.options:
                names += [n for n in entry.names if entry.value and n not in names]
        return names


def unique_options(entries):
    """The first entry of each name: a command's option that several commands share
    (--variant) is offered once, with the words of the first."""
    seen, kept = set(), []
    for entry in entries:
        if not seen.intersection(entry.names):
            kept.append(entry)
        seen.update(entry.names)
    return kept


def command_line(program):
    """The places of PROGRAM (help_text.Program)."""
    commands = [(entry.names[0], entry.text) for entry, _ in program.commands]
    if not commands:
        return CommandLine(program.name, [], [Place("", program.page.options(),
                                                    program.page.positionals())])
    before = program.page.options()
    if any(OPTIONS_BEFORE_COMMAND in line for line in program.page.footer):
        before += [option for _, page in program.commands for option in page.options()]
    places = [Place("", unique_options(before), [COMMAND])]
    places += [Place(entry.names[0], page.options(), page.positionals())
               for entry, page in program.commands]
    return CommandLine(program.name, commands, places)
