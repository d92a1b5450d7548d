#!/usr/bin/env python3
"""Compiles each source that a unity build merges into a larger unit on its own.

A unity build compiles the files of a library as one unit, so a file that forgets an
include may still compile because an earlier file of its unit brought it in. This
check parses every such file alone, with the flags of its unit, and names each one
that does not compile so.

    compile-alone.py BUILD_DIR [JOBS]
"""
import concurrent.futures
import hashlib
import json
import os
import tempfile
import re
import shlex
import subprocess
import sys
from pathlib import Path

INCLUDE = re.compile(r'^#include "(.+\.cpp)"$', re.MULTILINE)


def alone_commands(build_dir: Path):
    """(source, argv) for each source merged into a unity unit."""
    entries = json.loads((build_dir / "compile_commands.json").read_text())
    for entry in entries:
        unit = Path(entry["file"])
        if unit.parent.name != "Unity":
            continue
        argv = shlex.split(entry["command"])
        # The unit's own flags; its input and output give way to one source, parsed only.
        kept = []
        skip = False
        for arg in argv:
            if skip:
                skip = False
            elif arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = True
            elif arg not in ("-MD", "-MMD") and arg != str(unit):
                kept.append(arg)
        # ccache (or any launcher) would only cache a parse.
        while kept and not Path(kept[0]).name.startswith(("c++", "g++", "clang")) and \
                "++" not in Path(kept[0]).name:
            kept.pop(0)
        # The first file of a unit sees nothing of the others: the unit compiled it
        # alone already.
        for source in INCLUDE.findall(unit.read_text())[1:]:
            yield source, kept + ["-fsyntax-only", source], entry["directory"]


def file_stamp(path: str):
    """What tells that a file changed: its time of change and size; None when gone."""
    try:
        status = os.stat(path)
    except OSError:
        return None
    return [status.st_mtime_ns, status.st_size]


def read_depfile(path: Path):
    """The files a make-style dependency file names, its target left out."""
    text = path.read_text().replace("\\\n", " ")
    return [part.replace("\\ ", " ") for part in re.split(r"(?<!\\)\s+", text.split(":", 1)[1])
            if part]


def unchanged(record, argv_key):
    return (record is not None and record.get("argv") == argv_key and
            all(file_stamp(path) == stamp for path, stamp in record["deps"].items()))


def main() -> int:
    build_dir = Path(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    commands = list(alone_commands(build_dir))
    passed_path = build_dir / "compile-alone.json"
    try:
        passed = json.loads(passed_path.read_text())
    except (OSError, ValueError):
        passed = {}
    failed = []

    def run(item):
        source, argv, directory = item
        argv_key = hashlib.sha256("\0".join(argv).encode()).hexdigest()
        if unchanged(passed.get(source), argv_key):
            return source, None, None
        with tempfile.TemporaryDirectory() as scratch:
            depfile = Path(scratch) / "deps.d"
            done = subprocess.run(argv + ["-MD", "-MF", str(depfile)], cwd=directory,
                                  capture_output=True, text=True)
            record = None
            if done.returncode == 0 and depfile.exists():
                deps = [str(Path(directory, d)) for d in read_depfile(depfile)]
                record = {"argv": argv_key, "deps": {d: file_stamp(d) for d in deps}}
        return source, done, record

    parsed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for source, done, record in pool.map(run, commands):
            if done is None:
                continue
            parsed += 1
            if done.returncode != 0:
                failed.append(source)
                passed.pop(source, None)
                sys.stdout.write(f"{source} does not compile alone:\n{done.stderr}\n")
            elif record is not None:
                passed[source] = record
    passed_path.write_text(json.dumps(passed))
    print(f"compile-alone: {len(commands)} files after the first of their unity unit, "
          f"{parsed} parsed, {len(failed)} not alone")
    return 1 if failed or not commands else 0


if __name__ == "__main__":
    sys.exit(main())
