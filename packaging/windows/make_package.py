#!/usr/bin/env python3
"""Makes tolvik-VERSION-windows-x64.zip, what a Windows user takes for portable use:
tolvik.exe, dormex.exe and velkan.exe, the DLLs they need beside them, the help page,
the example firmware, a README and the licence texts of everything it contains. With
--installer it also makes tolvik-VERSION-setup.exe (NSIS, installer.nsi) of the same
files. With --try the zip is unpacked and used as a user would, under Wine: tolvik
through cmd.exe, and each window program flashing its demonstration file into the
simulator on its own (its screenshot tour); and the installer, when made, installs
silently, its dormex.exe runs from where it was installed, and its uninstaller
removes every file it installed.

    make_package.py BUILD_DIR SOURCE_DIR VERSION OUT_DIR [--installer] [--try WINE]

Before packing, the programs' imports are checked: each is a DLL of Windows itself or
one that lies in the package, so no user goes looking for a DLL.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

TRIPLE = "x86_64-w64-mingw32"
SHIPPED_DLLS = ["libgcrypt-20.dll", "libgpg-error-0.dll"]
# DLLs every Windows from 7 on has; anything else must come in the package.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "advapi32.dll", "user32.dll", "ws2_32.dll",
               "shell32.dll", "ole32.dll", "bcrypt.dll", "winmm.dll", "comctl32.dll",
               "comdlg32.dll", "gdi32.dll"}
# The programs and where the build puts them.
PROGRAMS = [("tolvik.exe", "src/cli"), ("dormex.exe", "src/win32"), ("velkan.exe", "src/win32")]
# The window programs and the line a good download of their demonstration file ends
# its log with.
WINDOW_PROGRAMS = [("dormex", "   Verify Complete."), ("velkan", "   Writing Checksum ok")]
# How long an uninstaller, which runs as a copy of itself, may take to finish, and a
# window program its whole download into the simulator (some seconds).
UNINSTALL_WAIT_S = 60
WINDOW_PROGRAM_S = 90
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
LICENCE_INDEX = """What tolvik.exe, dormex.exe and velkan.exe contain, and the DLLs beside them,
under their own licences:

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


def run(command, timeout=300, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=timeout, **kwargs)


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
    os.makedirs(os.path.join(root, "examples"))
    os.makedirs(os.path.join(root, "licences"))
    for name, folder in PROGRAMS:
        exe = os.path.join(root, name)
        done = run([TRIPLE + "-strip", "-o", exe, os.path.join(build, folder, name)])
        if done.returncode != 0:
            raise SystemExit("strip failed: " + done.stderr.decode())
        missing = [d for d in imports_of(exe)
                   if d.lower() not in SYSTEM_DLLS and d not in SHIPPED_DLLS]
        if missing:
            raise SystemExit(name + " needs DLLs the package lacks: " + ", ".join(missing))
    for dll in SHIPPED_DLLS:
        shutil.copy(os.path.join(build, "src", "cli", dll), root)
    # F1 in the windows opens it from beside the programs.
    shutil.copy(os.path.join(source, "resources", "ZK_P.html"), root)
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


def windows_path(path):
    """A Linux path as Wine's programs see it, on drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def try_window_programs(folder, wine, env):
    """Each window program flashes its demonstration file into the simulator on its
    own, and its saved log ends the way a good download ends; the failures found."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="tolvik-windows-") as pictures:
        for program, good_line in WINDOW_PROGRAMS:
            tour = dict(env, TOLVIK_SCREENSHOT_DIR=windows_path(pictures),
                        TOLVIK_SCREENSHOT_HEX=windows_path(
                            os.path.join(folder, "examples", program + "-demo.hex")),
                        APPDATA=windows_path(pictures))
            try:
                done = run([wine, os.path.join(folder, program + ".exe"), "--simulate"],
                           timeout=WINDOW_PROGRAM_S, cwd=folder, env=tour)
            except subprocess.TimeoutExpired:
                failures.append(f"{program} --simulate did not end within {WINDOW_PROGRAM_S} s")
                continue
            said = f"{program} --simulate (its own Browse, Start, Flash, Run): exit {done.returncode}"
            print(said)
            log_path = os.path.join(pictures, program + "-log.txt")
            log = open(log_path, encoding="utf-8").read() if os.path.exists(log_path) else ""
            if done.returncode != 0 or good_line + "\n" not in log or "flashed " not in log:
                failures.append(said + "\n" + log + done.stderr.decode("latin-1"))
    return failures


def try_as_user(zip_path, wine):
    """Unpacks the zip and runs tolvik from cmd.exe in its folder, and the window
    programs as they are; the failures found."""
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
        failures += try_window_programs(folder, wine, env)
    return failures


def nsis_files(staged):
    """The installer's file list: what to install, and what to remove again."""
    install, uninstall, folders = [], [], []
    for folder, _, files in sorted(os.walk(staged)):
        relative = os.path.relpath(folder, staged)
        inside = "" if relative == "." else "\\" + relative.replace("/", "\\")
        install.append(f'  SetOutPath "$INSTDIR{inside}"')
        if inside:
            folders.append(inside)
        for file in sorted(files):
            install.append(f'  File "{os.path.join(folder, file)}"')
            uninstall.append(f'  Delete "$INSTDIR{inside}\\{file}"')
    # The deepest folders go first; a folder the user put files in stays.
    for inside in sorted(folders, key=lambda f: -f.count("\\")):
        uninstall.append(f'  RMDir "$INSTDIR{inside}"')
    return ("!macro InstallFiles\n" + "\n".join(install) + "\n!macroend\n" +
            "!macro UninstallFiles\n" + "\n".join(uninstall) + "\n!macroend\n")


def make_installer(staged, build, source, version, out_dir):
    path = os.path.join(out_dir, f"tolvik-{version}-setup.exe")
    size_kb = sum(os.path.getsize(os.path.join(folder, file))
                  for folder, _, files in os.walk(staged) for file in files) // 1024
    with tempfile.NamedTemporaryFile("w", suffix=".nsh", delete=False) as files:
        files.write(nsis_files(staged))
    try:
        done = run(["makensis", "-V2", "-INPUTCHARSET", "UTF8", f"-DVERSION={version}",
                    f"-DSTAGE={staged}", f"-DFILES={files.name}", f"-DSIZE_KB={size_kb}",
                    f"-DICON={os.path.abspath(os.path.join(build, 'resources', 'tolvik.ico'))}",
                    f"-DOUTFILE={os.path.abspath(path)}",
                    os.path.join(source, "packaging", "windows", "installer.nsi")])
    finally:
        os.unlink(files.name)
    if done.returncode != 0:
        raise SystemExit("makensis failed:\n" + done.stdout.decode() + done.stderr.decode())
    return path


def installed_files(root):
    return sorted(os.path.relpath(os.path.join(folder, file), root)
                  for folder, _, files in os.walk(root) for file in files)


def try_installer(setup, staged_files, wine):
    """Installs silently into the Wine prefix, runs the installed dormex.exe, finds the
    Start-menu entries and the uninstaller's entry, uninstalls, and finds nothing
    left; the failures found."""
    failures = []
    env = dict(os.environ, WINEDEBUG="-all")
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    target = os.path.join(prefix, "drive_c", "Program Files", "tolvik")
    menu = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows",
                        "Start Menu", "Programs")
    done = run([wine, setup, "/S"], env=env)
    print(f"{os.path.basename(setup)} /S: exit {done.returncode}")
    if done.returncode != 0:
        return [f"the installer failed: exit {done.returncode}"]
    expected = sorted(staged_files + ["uninstall.exe"])
    print(f"installed under C:\\Program Files\\tolvik: {len(installed_files(target))} files")
    if installed_files(target) != expected:
        failures.append("installed files differ from the package's: " +
                        ", ".join(sorted(set(installed_files(target)) ^ set(expected))))
    for entry in ("DORMEX.lnk", "VELKAN.lnk"):
        if not os.path.exists(os.path.join(menu, entry)):
            failures.append("no Start-menu entry " + entry)
    key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tolvik"
    listed = run([wine, "reg", "query", key, "/v", "QuietUninstallString"], env=env)
    if b"uninstall.exe" not in listed.stdout:
        failures.append("the uninstaller is not registered")
    version = run([wine, os.path.join(target, "dormex.exe"), "--version"], env=env,
                  cwd=os.path.dirname(target))
    print(f"installed dormex.exe --version: exit {version.returncode}")
    if version.returncode != 0 or not version.stdout.startswith(b"tolvik "):
        failures.append("the installed dormex.exe --version said: " + version.stdout.decode())
    done = run([wine, os.path.join(target, "uninstall.exe"), "/S"], env=env)
    # The uninstaller hands over to a copy of itself outside the folder and returns.
    deadline = time.monotonic() + UNINSTALL_WAIT_S
    while os.path.exists(target) and time.monotonic() < deadline:
        time.sleep(0.5)
    print(f"uninstall.exe /S: exit {done.returncode}, "
          f"{'the folder is gone' if not os.path.exists(target) else 'files are left'}")
    if os.path.exists(target):
        failures.append("left after uninstalling: " + ", ".join(installed_files(target)))
    for entry in ("DORMEX.lnk", "VELKAN.lnk"):
        if os.path.exists(os.path.join(menu, entry)):
            failures.append("Start-menu entry left after uninstalling: " + entry)
    return failures


def main():
    args = sys.argv[1:]
    wine = None
    installer = "--installer" in args
    if installer:
        args.remove("--installer")
    if "--try" in args:
        at = args.index("--try")
        wine = args[at + 1]
        del args[at:at + 2]
    build, source, version, out_dir = args
    name = f"tolvik-{version}-windows-x64"
    os.makedirs(out_dir, exist_ok=True)
    setup = None
    with tempfile.TemporaryDirectory(prefix="tolvik-stage-") as staging:
        staged = os.path.join(staging, name)
        stage(build, source, version, staged)
        staged_files = installed_files(staged)
        zip_path = make_zip(staging, name, out_dir)
        if installer:
            setup = make_installer(staged, build, source, version, out_dir)
    print(zip_path, os.path.getsize(zip_path), "bytes")
    if setup:
        print(setup, os.path.getsize(setup), "bytes")
    if wine:
        failures = try_as_user(zip_path, wine)
        if setup:
            failures += try_installer(setup, staged_files, wine)
        for f in failures:
            print(f, file=sys.stderr)
        return 1 if failures else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
