#!/usr/bin/env python3
"""The manual page and the bash, zsh and fish completions of a program name every
command and option its --help names, and work in their shells.

  check_help_docs.py DOCS_DIR PROGRAM_PATH NAME

DOCS_DIR is the build's packaging/docs with man/NAME.1.gz and bash|zsh|fish/NAME.
The options are read from help here with a plain pattern, not with the reader the
pages are made with, so that a fault of that reader shows.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

OPTION = re.compile(r"^  (-[^\s,]+(?:,-[^\s,]+)*)", re.M)


def help_of(program, *words):
    return subprocess.run([program, *words, "--help"], capture_output=True, text=True,
                          check=True, timeout=60).stdout


def commands_in(text):
    listed = re.search(r"^Subcommands:\n((?:  .*\n?)*)", text, re.M)
    return re.findall(r"^  (\S+)", listed.group(1), re.M) if listed else []


def options_in(text):
    return {name for names in OPTION.findall(text) for name in names.split(",")}


def man_text(path):
    with gzip.open(path, "rt", encoding="utf-8") as page:
        roff = page.read()
    return re.sub(r"\\f[BIRP]", "", roff.replace("\\-", "-").replace("\\e", "\\"))


def shell_output(command, faults, what, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, check=False, timeout=60,
                            cwd=cwd)
    if result.returncode != 0 or result.stderr.strip():
        faults.append(f"{what}: status {result.returncode}: {result.stderr.strip()}")
    return result.stdout.split()


def bash_words(typed):
    """TYPED cut into words as bash cuts a line for completion: at blanks, and around a
    "=" ("--variant=lin" is "--variant", "=", "lin")."""
    return [word for part in typed.split(" ") for word in re.split(r"(=)", part) if word] + (
        [""] if typed.endswith(" ") else [])


def bash_completes(completion, name, words):
    """What bash offers for the last of WORDS, as a user pressing Tab would get."""
    script = (f'source "{completion}"; COMP_WORDS=({" ".join(words)}); '
              f"COMP_CWORD={len(words) - 1}; _{name}; printf '%s\\n' \"${{COMPREPLY[@]}}\"")
    return ["bash", "--norc", "-c", script]


# Types a line and Tab into an interactive zsh, then a key that shows the line as it
# is after the completion ("LINE<...>"): zsh puts a single match into the line, and
# the key's answer comes after everything Tab drew.
ZSH_PROBE = r"""
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -U compinit; compinit -u -C -d $1/.zcompdump; PS1='RE''ADY> '"
zpty -w z "show-line() { zle -M \"LI\"\"NE<\$BUFFER>\" }; zle -N show-line; bindkey '^X^L' show-line"
zpty -r z line '*READY> *READY> '
zpty -w -n z "$2"$'\t\C-x\C-l'
zpty -r z out '*LINE<*>*'
print -r -- "$out"
zpty -d z
"""


def zsh_offers(completion, name, typed, cwd):
    """What zsh shows on Tab after TYPED, run as an interactive shell in a pty, and the
    line after it."""
    functions = os.path.join(cwd, ".zsh-functions")
    os.makedirs(functions, exist_ok=True)
    shutil.copy(completion, os.path.join(functions, "_" + name))
    try:
        shown = subprocess.run(["zsh", "-f", "-c", ZSH_PROBE, "probe", functions, typed],
                               capture_output=True, text=True, check=False, timeout=30,
                               cwd=cwd).stdout
    except subprocess.TimeoutExpired as stuck:
        # The line never came: zsh waits for an answer, or Tab failed.
        shown = stuck.stdout or b""
        shown = (shown.decode(errors="replace") if isinstance(shown, bytes) else shown)
        shown += " (no line after Tab)"
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|[\x00-\x08]", " ", shown)


# What Tab offers where a user types: (the words typed, a word that must be offered,
# a word that must not be, or None). {name} is the program.
COMMAND_CASES = [
    # After the command: its files, and the words its options take.
    ("{name} flash fi", "firmware.hex", None),
    ("{name} flash --variant ", "lin", "flash"),
    ("{name} flash --sim-fault sil", "silence@", None),
    ("{name} flash --sim-dongle ", "garbage", "firmware.hex"),
    ("{name} connect --sim-dongle f", "faulty", None),
    # Before the command: every command's options, and their words.
    ("{name} --var", "--variant", None),
    ("{name} --variant ", "lin", "flash"),
    ("{name} --sim-dongle ", "faulty", "flash"),
    ("{name} --sim-fault sil", "silence@", None),
    # The command is found past the options before it and their values, even one that
    # begins with "-" or is joined by "=".
    ("{name} --variant lin ", "flash", "i2c"),
    ("{name} --variant lin flash --ch", "--checksum", None),
    ("{name} --variant=lin flash --ch", "--checksum", None),
    ("{name} --variant=l", "lin", None),
    ("{name} flash --sim-dongle=", "garbage", "flash"),
    ("{name} --timeout -1 -q flash --no-v", "--no-verify", None),
    ("{name} --sim-dongle lin --simulate connect --sim-c", "--sim-cpu", None),
    ("{name} --variant lin flash --variant ", "i2c", "flash"),
    # help's topic is a command.
    ("{name} help ", "flash", "firmware.hex"),
    ("{name} help ver", "verify", None),
]
WINDOW_CASES = [
    ("{name} --sim-dongle ", "garbage", "firmware.hex"),
    ("{name} --sim-dongle f", "faulty", None),
    ("{name} --sim-fault sil", "silence@", None),
]


def offered(shell, docs, name, typed, faults, cwd):
    """What SHELL offers on Tab after TYPED: the words for bash and fish; for zsh the
    text it shows, the line typed included (what it inserts is drawn after it)."""
    completion = os.path.join(docs, shell, name)
    if shell == "bash":
        return shell_output(bash_completes(completion, name, bash_words(typed)), faults,
                            f"bash on {typed!r}", cwd)
    if shell == "zsh":
        return zsh_offers(completion, name, typed, cwd)
    listed = subprocess.run(["fish", "--no-config", "-c",
                             f"source {completion}; complete -C '{typed}'"],
                            capture_output=True, text=True, check=False, timeout=60, cwd=cwd)
    if listed.returncode != 0 or listed.stderr.strip():
        faults.append(f"fish on {typed!r}: status {listed.returncode}: {listed.stderr.strip()}")
    # fish offers "--variant=lin" for "--variant=l": the option's word is after the "=".
    return [re.sub(r"^-[^=\s]*=", "", line.split("\t")[0]) for line in listed.stdout.splitlines()]


def offers_besides_typed(shown, word, typed):
    """Whether WORD is offered, other than as a word of the line typed (which zsh
    shows)."""
    if isinstance(shown, list):
        return word in shown
    rest = shown.replace(typed.rstrip(), " ")
    return re.search(r"(?<![\w@.-])" + re.escape(word) + r"(?![\w@.-])", rest) is not None


def tab_probes(docs, name, commands, faults):
    """Tab completes commands, options, their words and files, in every shell there is."""
    cases = COMMAND_CASES if "flash" in commands else [] if commands else WINDOW_CASES
    shells = ["bash"] + [shell for shell in ("fish", "zsh") if shutil.which(shell)]
    with tempfile.TemporaryDirectory() as cwd:
        open(os.path.join(cwd, "firmware.hex"), "w").close()
        for typed, wanted, unwanted in cases:
            typed = typed.format(name=name)
            for shell in shells:
                shown = offered(shell, docs, name, typed, faults, cwd)
                # zsh inserts the only match into the line: a part of its text.
                if wanted not in shown:
                    faults.append(f"{shell} offers {shown!r} for {typed!r}, not {wanted}")
                if unwanted and offers_besides_typed(shown, unwanted, typed):
                    faults.append(f"{shell} offers {unwanted} for {typed!r}: {shown!r}")


def window_offers_one_dongle(program, name, top, page, faults):
    """A desktop window serves one dongle: its help and manual page offer nothing of
    tolvik's station, and it refuses what would mean nothing to it."""
    for station in ("--sim-dongles", "--repeat", "{board}", "SERIAL:"):
        if station in top:
            faults.append(f"{name} --help offers {station}, which a window does not take")
        if station in page:
            faults.append(f"the manual page of {name} offers {station}")
    for refused in (["--sim-fault", "90477967:nak@3"], ["--sim-flash-out", "b{board}.bin"],
                    ["--sim-dongles", "2"]):
        result = subprocess.run([program, "--simulate", *refused], capture_output=True,
                                text=True, check=False, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        said = [line for line in result.stderr.splitlines() if line.startswith(name + ": ")]
        if result.returncode != 2 or not said:
            faults.append(f"{name} {' '.join(refused)}: status {result.returncode}, "
                          f"{result.stderr.strip()!r}; a refusal by {name} was expected")


def main():
    docs, program, name = sys.argv[1:4]
    faults = []
    top = help_of(program)
    scopes = [([], top)] + [([c], help_of(program, c)) for c in commands_in(top)]
    commands = commands_in(top)

    page = man_text(os.path.join(docs, "man", name + ".1.gz"))
    completions = {shell: open(os.path.join(docs, shell, name), encoding="utf-8").read()
                   for shell in ("bash", "zsh", "fish")}
    for words, text in scopes:
        where = " ".join([name] + words)
        for option in sorted(options_in(text)):
            if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", page):
                faults.append(f"the manual page lacks {option} of {where}")
            short = option.lstrip("-")
            fish = f"-s {short}" if re.fullmatch(r"-[^-]", option) else f"-l {short}"
            for shell, needle in (("bash", option), ("zsh", option), ("fish", fish)):
                if not re.search(r"(?<![\w-])" + re.escape(needle) + r"(?![\w-])",
                                 completions[shell]):
                    faults.append(f"the {shell} completion lacks {option} of {where}")
    for command in commands:
        if not re.search(r"\b" + re.escape(name + " " + command) + r"\b", page):
            faults.append(f"the manual page lacks the command {command}")
        for shell, text in completions.items():
            if not re.search(r"(?<![\w-])" + re.escape(command) + r"(?![\w-])", text):
                faults.append(f"the {shell} completion lacks the command {command}")

    man = subprocess.run(["man", "--warnings", "-l", os.path.join(docs, "man", name + ".1.gz")],
                         capture_output=True, text=True, check=False,
                         env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
    if man.returncode != 0 or man.stderr.strip():
        faults.append(f"man reports on the page: {man.stderr.strip()}")

    # What a user gets on Tab, in bash and fish: a command, an option, its words.
    bash = os.path.join(docs, "bash", name)
    fish = os.path.join(docs, "fish", name)
    first = commands[0] if commands else None
    scope_words = [first] if first else []
    probe_text = scopes[1][1] if first else top
    probes = []
    if first:
        probes.append(([name, first[:2]], first))
    for option in sorted(o for o in options_in(probe_text) if o.startswith("--")):
        probes.append(([name, *scope_words, option[:-1]], option))
        break
    for words, wanted in probes:
        offered = shell_output(bash_completes(bash, name, words), faults, f"bash on {words}")
        if wanted not in offered:
            faults.append(f"bash offers {offered} for {' '.join(words)}, not {wanted}")
        if shutil.which("fish"):
            offered = shell_output(["fish", "--no-config", "-c",
                                    f"source {fish}; complete -C '{' '.join(words)}'"],
                                   faults, f"fish on {words}")
            if wanted not in offered:
                faults.append(f"fish offers {offered} for {' '.join(words)}, not {wanted}")
    if shutil.which("zsh"):
        shell_output(["zsh", "-n", os.path.join(docs, "zsh", name)], faults, "zsh -n")
    tab_probes(docs, name, commands, faults)
    if not commands:
        window_offers_one_dongle(program, name, top, page, faults)

    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
