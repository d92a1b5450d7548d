"""What a program's --help says, read into commands, sections and options.

The manual pages and the shell completions are made from this, so that they
cannot say anything else than the program itself. The reader knows the layout of
the command-line parser's help: a summary, a "Usage:" line, sections whose title
ends in a colon, entries indented by two spaces with their text further right,
and free text at the end. Lines it does not know are kept as free text.
"""

import os
import re
import subprocess
from dataclasses import dataclass, field


WORD = r"[\w-]+"


@dataclass
class Entry:
    names: list  # "-q", "--quiet"; a positional's or command's name alone
    value: str  # what the option takes, as help shows it; "" for a flag
    text: str

    @property
    def is_option(self):
        return self.names[0].startswith("-")

    @property
    def long_names(self):
        return [n for n in self.names if n.startswith("--")]

    @property
    def short_names(self):
        return [n for n in self.names if re.fullmatch(r"-[^-]", n)]

    def choices(self):
        """The words the value may be, when help lists them; else []."""
        listed = re.search(r"\{([^{}]*)\}", self.value)
        if listed:
            return [c.split("->")[0].strip() for c in listed.group(1).split(",") if c.strip()]
        alternatives = re.search(r"(?<![\w.-])([\w.-]+(?:\|[\w.-]+)+)", self.value)
        if alternatives:
            return alternatives.group(1).split("|")
        # A value named by one word ("KIND") whose text lists what it may be after that
        # word ("dongle kind: i2c, lin or faulty"). In "KIND@N" each kind only begins
        # the value: the number after its "@" is the user's to type.
        named = re.fullmatch(r"([A-Z]+)(@N)?", self.value)
        listed = named and re.search(r"\b" + named.group(1).lower() + r"s?: (" + WORD
                                     + r"(?:(?:,? or |, )" + WORD + r")*)", self.text)
        if listed:
            return [word + ("@" if named.group(2) else "")
                    for word in re.split(r",? or |, ", listed.group(1))]
        return []

    def choices_go_on(self):
        """The chosen word is only the beginning of the value: no blank after it."""
        return any(choice.endswith("@") for choice in self.choices())

    def takes_command(self):
        """A positional that names one of the program's commands ("help COMMAND")."""
        return self.names == ["COMMAND"]

    def takes_file(self):
        return bool(re.search(r"\bFILE\b", self.value)) or self.names == ["FILE"]


@dataclass
class Section:
    title: str
    entries: list = field(default_factory=list)


@dataclass
class Page:
    summary: list  # lines before "Usage:"
    usage: str  # without "Usage: ", the program's path replaced by its name
    sections: list
    footer: list  # the free text after the sections, line by line

    def options(self):
        return [e for s in self.sections for e in s.entries if e.is_option]

    def positionals(self):
        return [e for s in self.sections if s.title == "Arguments" for e in s.entries]

    def section(self, title):
        return next((s for s in self.sections if s.title == title), None)


@dataclass
class Program:
    name: str
    page: Page
    commands: list  # (Entry, Page) for each command, in help's order

    def all_pages(self):
        return [self.page] + [page for _, page in self.commands]


ENTRY = re.compile(r"^  (\S.*?)(?: {2,}(\S.*))?$")
TITLE = re.compile(r"^(\S[^:]*):$")


def split_names(head):
    """'-q,--quiet' -> (['-q', '--quiet'], ''); '--variant TEXT:{i2c,lin}' -> (..., value)."""
    names, _, value = head.partition(" ")
    return names.split(","), value.strip()


def parse_page(text, program_path, name):
    lines = text.splitlines()
    summary, usage, sections, footer = [], "", [], []
    i = 0
    while i < len(lines) and not lines[i].startswith("Usage:"):
        summary.append(lines[i])
        i += 1
    if i < len(lines):
        usage = lines[i][len("Usage:"):].strip()
        for path in (program_path, os.path.basename(program_path)):
            if usage.startswith(path + " ") or usage == path:
                usage = name + usage[len(path):]
                break
        i += 1
    current = None
    entry = None
    while i < len(lines):
        line = lines[i]
        i += 1
        title = TITLE.match(line)
        if not line.strip():
            entry = None
            continue
        if title and not footer:
            current = Section(title.group(1))
            sections.append(current)
            entry = None
        elif current is not None and not footer and line.startswith("   ") and entry:
            entry.text = (entry.text + " " + line.strip()).strip()
        elif current is not None and not footer and ENTRY.match(line):
            head, text = ENTRY.match(line).groups()
            names, value = split_names(head)
            entry = Entry(names, value, text or "")
            current.entries.append(entry)
        else:
            footer = lines[i - 1:]
            break
    while footer and not footer[-1].strip():
        footer.pop()
    return Page(summary, usage, sections, footer)


def run_help(program_path, *words):
    result = subprocess.run([program_path, *words, "--help"], capture_output=True, text=True,
                            check=False, timeout=60)
    if result.returncode != 0 or not result.stdout.strip():
        raise SystemExit(f"{program_path} {' '.join(words)} --help failed "
                         f"({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def read_program(program_path, name):
    page = parse_page(run_help(program_path), program_path, name)
    commands = []
    listed = page.section("Subcommands")
    for entry in listed.entries if listed else []:
        command = entry.names[0]
        commands.append((entry, parse_page(run_help(program_path, command), program_path, name)))
    return Program(name, page, commands)
