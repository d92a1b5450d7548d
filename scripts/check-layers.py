#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header of a folder at its own level or above.

The layers, lowest first. A folder may include its own headers and those of any
folder on a lower line; folders on one line are peers and stay out of each other.
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform"],
    ["state"],
    ["image", "link", "settings", "stamp"],
    ["download", "sim", "dialogs"],
    ["link/backends"],
    ["app", "report"],
    ["session", "plan"],
    ["station"],
    ["cli", "qt", "win32"],
]

RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# The headers of Windows' windows (controls, common dialogs) and Qt: each toolkit's
# calls stay in its own front end.
TOOLKIT_HEADERS = {
    re.compile(r'^\s*#\s*include\s+<(commctrl|commdlg)\.h>', re.IGNORECASE): "win32",
    re.compile(r'^\s*#\s*include\s+<Q[A-Za-z]*>'): "qt",
}


def folder_of(relative):
    """The layer folder a path under src/ belongs to (the longest match)."""
    parts = pathlib.PurePosixPath(relative).parts
    for length in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:length])
        if candidate in RANK:
            return candidate
    return None


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = folder_of(path.relative_to(src).as_posix())
        if here is None:
            faults.append(f"{path}: folder not in any layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for header, owner in TOOLKIT_HEADERS.items():
                if header.match(line) and here != owner:
                    faults.append(f"{path}:{number}: {line.strip()} outside src/{owner}")
            match = INCLUDE.match(line)
            if not match:
                continue
            there = folder_of(match.group(1))
            if there is None or there == here:
                continue
            if RANK[there] >= RANK[here]:
                faults.append(f"{path}:{number}: {here} includes {match.group(1)} "
                              f"({there} is not below {here})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers; see docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
