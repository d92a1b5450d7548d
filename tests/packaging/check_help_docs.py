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


def bash_completes(completion, name, words):
    """What bash offers for the last of WORDS, as a user pressing Tab would get."""
    script = (f'source "{completion}"; COMP_WORDS=({" ".join(words)}); '
              f"COMP_CWORD={len(words) - 1}; _{name}; printf '%s\\n' \"${{COMPREPLY[@]}}\"")
    return ["bash", "--norc", "-c", script]


ZSH_PROBE = r"""
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -U compinit; compinit -u -D; PS1='RE''ADY> '"
zpty -r z line '*READY> '
zpty -w -n z "$2"$'\t'
sleep 2
out=""
while zpty -r -t z chunk; do out+=$chunk; done
print -r -- "$out"
zpty -d z
"""


def zsh_offers(completion, name, typed, cwd):
    """What zsh shows on Tab after TYPED, run as an interactive shell in a pty."""
    functions = os.path.join(cwd, ".zsh-functions")
    os.makedirs(functions, exist_ok=True)
    shutil.copy(completion, os.path.join(functions, "_" + name))
    result = subprocess.run(["zsh", "-f", "-c", ZSH_PROBE, "probe", functions, typed],
                            capture_output=True, text=True, check=False, timeout=60, cwd=cwd)
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|[\x00-\x08]", " ", result.stdout)


def tab_probes(docs, name, commands, faults):
    """Tab after a command offers the firmware file; option values complete."""
    if "flash" not in commands:
        return
    with tempfile.TemporaryDirectory() as cwd:
        open(os.path.join(cwd, "firmware.hex"), "w").close()
        probes = [(f"{name} flash fi", "firmware.hex"),
                  (f"{name} flash --variant ", "lin"),
                  (f"{name} flash --sim-fault sil", "silence@")]
        for typed, wanted in probes:
            words = typed.split(" ")
            offered = shell_output(bash_completes(os.path.join(docs, "bash", name), name, words),
                                   faults, f"bash on {typed!r}", cwd)
            if wanted not in offered:
                faults.append(f"bash offers {offered} for {typed!r}, not {wanted}")
            if shutil.which("fish"):
                fish = os.path.join(docs, "fish", name)
                offered = shell_output(["fish", "--no-config", "-c",
                                        f"source {fish}; complete -C '{typed}'"],
                                       faults, f"fish on {typed!r}", cwd)
                if wanted not in offered:
                    faults.append(f"fish offers {offered} for {typed!r}, not {wanted}")
            if shutil.which("zsh"):
                shown = zsh_offers(os.path.join(docs, "zsh", name), name, typed, cwd)
                if wanted not in shown:
                    faults.append(f"zsh shows {shown.strip()!r} for {typed!r}, not {wanted}")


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
