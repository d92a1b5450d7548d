#!/usr/bin/env python3
"""Makes tolvik-VERSION-windows-x64.zip, what a Windows user takes: tolvik.exe, the
DLLs it needs beside it, the example firmware, a README and the licence texts of
everything it contains. With --try the zip is unpacked and used as a user would,
through cmd.exe under Wine.

    make_package.py BUILD_DIR SOURCE_DIR VERSION OUT_DIR [--try WINE]

Before packing, tolvik.exe's imports are checked: each is a DLL of Windows itself or
one that lies in the package, so no user goes looking for a DLL.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

TRIPLE = "x86_64-w64-mingw32"
SHIPPED_DLLS = ["libgcrypt-20.dll", "libgpg-error-0.dll"]
# DLLs every Windows from 7 on has; anything else must come in the package.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "advapi32.dll", "user32.dll", "ws2_32.dll",
               "shell32.dll", "ole32.dll", "bcrypt.dll", "winmm.dll"}
# The licence texts, from the Debian packages the build takes them from.
LICENCES = [
    ("gcc-runtime.txt", "/usr/share/doc/gcc-mingw-w64-base/copyright"),
    ("GPL-3.txt", "/usr/share/common-licenses/GPL-3"),
    ("mingw-w64-runtime-and-winpthreads.txt", "/usr/share/doc/mingw-w64-x86-64-dev/copyright"),
    ("libgcrypt.txt", "/usr/share/doc/libgcrypt-mingw-w64-dev/copyright"),
    ("libgpg-error.txt", "/usr/share/doc/libgpg-error-mingw-w64-dev/copyright"),
    ("LGPL-2.1.txt", "/usr/share/common-licenses/LGPL-2.1"),
    ("CLI11.txt", "/usr/share/doc/libcli11-dev/copyright"),
    ("nlohmann-json.txt", "/usr/share/doc/nlohmann-json3-dev/copyright"),
]
LICENCE_INDEX = """What tolvik.exe contains, and the DLLs beside it, under their own licences:

  tolvik.txt          tolvik itself
  gcc-runtime.txt     the C++ runtime and libgcc (GPL-3 with the GCC Runtime Library
                      Exception, which allows them in a program of any licence); GPL-3.txt
  mingw-w64-runtime-and-winpthreads.txt   the MinGW-w64 start-up code and winpthreads
  CLI11.txt           the command-line parser (BSD-3-Clause)
  nlohmann-json.txt   the JSON library (MIT)
  libgcrypt.txt, libgpg-error.txt   libgcrypt-20.dll and libgpg-error-0.dll
                      (LGPL-2.1 or later, LGPL-2.1.txt); their sources are the Debian
                      source packages libgcrypt20 {gcrypt} and libgpg-error {gpgerror},
                      from https://snapshot.debian.org, and the DLLs may be replaced by
                      builds of your own
"""


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=300, **kwargs)


def package_version(name):
    done = run(["dpkg-query", "-W", "-f=${Version}", name])
    return done.stdout.decode() or "(unknown)"


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def imports_of(exe):
    dump = run([TRIPLE + "-objdump", "-p", exe]).stdout.decode()
    return [line.split("DLL Name:")[1].strip() for line in dump.splitlines()
            if "DLL Name:" in line]


def stage(build, source, version, root):
    exe_dir = os.path.join(build, "src", "cli")
    os.makedirs(os.path.join(root, "examples"))
    os.makedirs(os.path.join(root, "licences"))
    exe = os.path.join(root, "tolvik.exe")
    done = run([TRIPLE + "-strip", "-o", exe, os.path.join(exe_dir, "tolvik.exe")])
    if done.returncode != 0:
        raise SystemExit("strip failed: " + done.stderr.decode())
    for dll in SHIPPED_DLLS:
        shutil.copy(os.path.join(exe_dir, dll), root)
    missing = [d for d in imports_of(exe)
               if d.lower() not in SYSTEM_DLLS and d not in SHIPPED_DLLS]
    if missing:
        raise SystemExit("tolvik.exe needs DLLs the package lacks: " + ", ".join(missing))
    for name in ("dormex-demo.hex", "velkan-demo.hex"):
        shutil.copy(os.path.join(source, "examples", name), os.path.join(root, "examples"))
    with open(os.path.join(source, "packaging", "windows", "README.txt")) as f:
        readme = f.read().replace("@VERSION@", version)
    with open(os.path.join(root, "README.txt"), "w", newline="") as f:
        f.write(crlf(readme))
    licences = os.path.join(root, "licences")
    with open(os.path.join(source, "packaging", "debian", "copyright")) as f:
        own = f.read()
    with open(os.path.join(licences, "tolvik.txt"), "w", newline="") as f:
        f.write(crlf(own))
    for name, path in LICENCES:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        with open(os.path.join(licences, name), "w", newline="", encoding="utf-8") as f:
            f.write(crlf(text))
    index = LICENCE_INDEX.format(gcrypt=package_version("libgcrypt-mingw-w64-dev"),
                                 gpgerror=package_version("libgpg-error-mingw-w64-dev"))
    with open(os.path.join(licences, "README.txt"), "w", newline="") as f:
        f.write(crlf(index))


def make_zip(staging, name, out_dir):
    path = os.path.join(out_dir, name + ".zip")
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        for folder, _, files in sorted(os.walk(os.path.join(staging, name))):
            for file in sorted(files):
                full = os.path.join(folder, file)
                z.write(full, os.path.relpath(full, staging))
    os.replace(path + ".part", path)
    return path


def try_as_user(zip_path, wine):
    """Unpacks the zip and runs tolvik from cmd.exe in its folder; the failures found."""
    failures = []
    env = dict(os.environ, WINEDEBUG="-all")
    with tempfile.TemporaryDirectory(prefix="tolvik-package-") as scratch:
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(scratch)
            folder = os.path.join(scratch, z.namelist()[0].split("/")[0])
        runs = [
            (["tolvik", "--version"], lambda out, err: out.startswith(b"tolvik ")),
            (["tolvik", "flash", "--simulate", "examples\\dormex-demo.hex"],
             lambda out, err: b"   Verify Complete." in out and b"flashed 7104 bytes" in err),
        ]
        for args, good in runs:
            done = run([wine, "cmd", "/c"] + args, cwd=folder, env=env)
            said = f"{' '.join(args)}: exit {done.returncode}"
            print(said)
            if done.returncode != 0 or not good(done.stdout, done.stderr):
                failures.append(said + "\n" + done.stdout.decode("latin-1") +
                                done.stderr.decode("latin-1"))
    return failures


def main():
    args = sys.argv[1:]
    wine = None
    if "--try" in args:
        at = args.index("--try")
        wine = args[at + 1]
        del args[at:at + 2]
    build, source, version, out_dir = args
    name = f"tolvik-{version}-windows-x64"
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tolvik-stage-") as staging:
        stage(build, source, version, os.path.join(staging, name))
        zip_path = make_zip(staging, name, out_dir)
    print(zip_path, os.path.getsize(zip_path), "bytes")
    if wine:
        failures = try_as_user(zip_path, wine)
        for f in failures:
            print(f, file=sys.stderr)
        return 1 if failures else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
