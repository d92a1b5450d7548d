#!/usr/bin/env python3
"""Writes a program's manual page: its own --help, set in roff, inside a template.

  make_man.py PROGRAM NAME VERSION TEMPLATE OUTPUT[.gz] [KEY=VALUE...]

The template is roff with @NAME@, @VERSION@, @SUMMARY@, @SYNOPSIS@ and @OPTIONS@
where the help goes, and @KEY@ for each KEY=VALUE; the texts that help does not
give (what the program is for, exit statuses, files, examples) are written there
by hand. An OUTPUT ending in .gz is compressed as Debian keeps manual pages.
"""

import gzip
import re
import sys

from help_text import read_program


def roff(text):
    """Plain text as roff: backslashes kept, option dashes as minus signs."""
    text = text.replace("\\", "\\e")
    # A dash that starts a word is an option's or a minus sign, not a hyphen.
    text = re.sub(r"(^|(?<=[\s(\[{,|=\"'/]))-", r"\\-", text)
    text = re.sub(r"(?<=\\-)-", r"\\-", text)
    return text


def line(text):
    """One line of text that roff must not read as a request."""
    text = roff(text)
    return "\\&" + text if text.startswith((".", "'")) else text


def entry_head(entry):
    if not entry.is_option:
        return "\\fB" + roff(entry.names[0]) + "\\fR" + (
            " " + roff(entry.value) if entry.value else "")
    names = ", ".join("\\fB" + roff(n) + "\\fR" for n in entry.names)
    return names + (" \\fI" + roff(entry.value) + "\\fR" if entry.value else "")


def free_text(lines):
    """Help's closing text: paragraphs filled, indented lines kept as they are."""
    out, verbatim = [".PP"], False
    for text in lines:
        indented = text.startswith(" ")
        if not text.strip():
            if verbatim:
                out.append(".fi")
                verbatim = False
            out.append(".PP")
        elif indented and not verbatim:
            out += [".nf", line(text)]
            verbatim = True
        elif not indented and verbatim:
            out += [".fi", line(text)]
            verbatim = False
        else:
            out.append(line(text))
    if verbatim:
        out.append(".fi")
    return out


def sections(page, heading):
    out = []
    for section in page.sections:
        if section.title == "Subcommands":
            continue
        out.append(heading + " " + line(section.title.upper()
                                        if heading == ".SH" else section.title))
        for entry in section.entries:
            out += [".TP", entry_head(entry), line(entry.text or " ")]
    if page.footer:
        out += free_text(page.footer)
    return out


def synopsis(program):
    out = []
    pages = [page for _, page in program.commands] or [program.page]
    for page in pages:
        words = page.usage.split()
        out += [".br" if out else ".PP", "\\fB" + roff(" ".join(words[:2 if program.commands else 1]))
                + "\\fR " + roff(" ".join(words[2 if program.commands else 1:]))]
    return out


def options(program):
    if not program.commands:
        return sections(program.page, ".SH")
    out = [".SH COMMANDS"]
    for entry, page in program.commands:
        out += [".SS \"" + roff(page.usage) + "\"", line(entry.text)]
        out += sections(page, ".SS")
    top = [s for s in program.page.sections if s.title != "Subcommands"]
    if top or program.page.footer:
        out += [".SH \"OPTIONS OF " + roff(program.name) + " ITSELF\""]
        out += sections(program.page, ".SS")
    return out


def summary(program):
    text = " ".join(program.page.summary).strip()
    prefix = program.name + ": "
    return text[len(prefix):] if text.startswith(prefix) else text


def main():
    path, name, version, template, output = sys.argv[1:6]
    extra = dict(argument.split("=", 1) for argument in sys.argv[6:])
    program = read_program(path, name)
    page = open(template, encoding="utf-8").read()
    for key, value in extra.items():
        page = page.replace("@" + key + "@", value)
    for key, value in {
            "@NAME@": name,
            "@VERSION@": version,
            "@SUMMARY@": roff(summary(program)),
            "@SYNOPSIS@": "\n".join(synopsis(program)),
            "@OPTIONS@": "\n".join(options(program)),
    }.items():
        page = page.replace(key, value)
    left = re.findall(r"@[A-Z]+@", page)
    if left:
        raise SystemExit(f"{template}: no value for {', '.join(sorted(set(left)))}")
    data = page.encode("utf-8")
    if output.endswith(".gz"):
        # No name or time in the header: the same page makes the same file.
        with open(output, "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as out:
            out.write(data)
    else:
        with open(output, "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
