#!/usr/bin/env python3
"""Writes a program's completion for bash, zsh or fish from its own --help.

  make_completions.py PROGRAM NAME bash|zsh|fish OUTPUT

Commands, options (a command's before it too, when the program takes them there),
the words an option takes when help lists them, commands where help says COMMAND and
file names where it says FILE: the completion offers what the program takes, nothing
else.
"""

import sys

from command_line_places import command_line
from complete_bash import bash
from complete_fish import fish
from complete_zsh import zsh
from help_text import read_program


def main():
    path, name, shell, output = sys.argv[1:5]
    text = {"bash": bash, "zsh": zsh, "fish": fish}[shell](command_line(read_program(path, name)))
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
