#!/usr/bin/env python3
"""Installs the build tree twice into a scratch DESTDIR, once for a local prefix and
once for /usr as the Debian package does, and checks that every file lands below
the prefix, in the place its reader looks for it.

  check_install_tree.py BUILD_DIR PROJECT_VERSION PROGRAM...

PROGRAM names the programs built: tolvik, and dormex and velkan with the windows.
"""

import gzip
import os
import subprocess
import sys
import tempfile

# Relative to the prefix; {zsh} is where zsh reads completions for that prefix.
COMMON = [
    "lib/udev/rules.d/60-tolvik-ftdi.rules",
    "share/doc/tolvik/copyright", "share/doc/tolvik/changelog.gz",
]
PER_PROGRAM = [
    "bin/{p}", "share/man/man1/{p}.1.gz", "share/bash-completion/completions/{p}",
    "share/fish/vendor_completions.d/{p}.fish", "share/zsh/{zsh}/_{p}",
]
DESKTOP = [
    "share/applications/{p}.desktop", "share/metainfo/org.tolvik.{p}.metainfo.xml",
    "share/icons/hicolor/128x128/apps/tolvik.png", "share/tolvik/ZK_P.html",
]


def expected(programs, zsh_dir):
    paths = set(COMMON)
    for program in programs:
        for path in PER_PROGRAM + (DESKTOP if program != "tolvik" else []):
            paths.add(path.format(p=program, zsh=zsh_dir))
    return sorted(paths)


def installed_files(root):
    for directory, _, files in os.walk(root):
        for name in files:
            yield os.path.relpath(os.path.join(directory, name), root)


def check(build, version, programs, prefix, zsh_dir, faults):
    with tempfile.TemporaryDirectory() as destdir:
        result = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                                env=dict(os.environ, DESTDIR=destdir),
                                capture_output=True, text=True, check=False)
        if result.returncode != 0:
            faults.append(f"install to {prefix} failed:\n{result.stdout}{result.stderr}")
            return
        inside = prefix.strip("/") + "/"
        files = sorted(installed_files(destdir))
        for path in files:
            if not path.startswith(inside):
                faults.append(f"install to {prefix} wrote /{path}, outside the prefix")
        for path in expected(programs, zsh_dir):
            path = inside + path
            if path not in files:
                faults.append(f"install to {prefix} lacks /{path}")
        for path in files:
            if path.endswith(".gz"):
                try:
                    with gzip.open(os.path.join(destdir, path)) as packed:
                        packed.read()
                except OSError as error:
                    faults.append(f"/{path} is no gzip file: {error}")
        changelog = os.path.join(destdir, inside, "share/doc/tolvik/changelog.gz")
        if os.path.exists(changelog):
            with gzip.open(changelog, "rt", encoding="utf-8") as text:
                first = text.readline()
            if f"({version})" not in first:
                faults.append(f"the changelog's last entry is not version {version}: {first.strip()}")


if __name__ == "__main__":
    build, version, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        check(build, version, programs, os.path.join(scratch, "local"), "site-functions", faults)
    check(build, version, programs, "/usr", "vendor-completions", faults)
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)
