#!/usr/bin/env python3
"""tolvik.exe under Wine against the Linux tolvik: the same command lines give the same
output, byte for byte, the same exit status and the same flash.

    same_as_linux.py WINE TOLVIK_EXE LINUX_TOLVIK SOURCE_DIR FIRMWARE_DIR

Both programs run in one scratch folder holding examples\\ (the demonstration firmware)
and the test firmware in every form. A path is typed as a user types it on each system
(examples\\velkan-demo.hex on Windows, examples/velkan-demo.hex on Linux); apart from
that path, and its escaped form in JSON, the output must be the same bytes, line ends
included: tolvik writes LF on both systems.
"""
import os
import shutil
import subprocess
import sys
import tempfile

DEMO_I2C = "examples/dormex-demo.hex"
DEMO_LIN = "examples/velkan-demo.hex"

# Each case: a title, the arguments (paths with "/"), and the flash files it writes or
# reads ("OUT" stands for a --sim-flash-out file of its own per system, "LINUX_OUT" for
# the flash the Linux run of the first case wrote). Sorted: the output of several
# workers, whose lines interleave as they come.
CASES = [
    ("flash velkan-demo.hex", ["flash", "--simulate", "--variant", "lin", DEMO_LIN,
                               "--sim-flash-out", "OUT"], False),
    ("flash dormex-demo.hex", ["flash", "--simulate", DEMO_I2C, "--sim-flash-out", "OUT"],
     False),
    ("flash --json dormex-demo.hex on a 5510",
     ["flash", "--simulate", "--json", "--sim-cpu", "5510", DEMO_I2C, "--sim-flash-out", "OUT"],
     False),
    ("verify velkan-demo.hex against the flash Linux wrote",
     ["verify", "--simulate", "--variant", "lin", "--sim-flash-in", "LINUX_OUT", DEMO_LIN],
     False),
    ("flash an ELF file", ["flash", "--simulate", "--variant", "lin", "velkan.elf",
                           "--sim-flash-out", "OUT"], False),
    ("flash S-records", ["flash", "--simulate", "dormex.srec", "--sim-flash-out", "OUT"], False),
    ("info of a raw binary", ["info", "--base", "0", "dormex.bin"], False),
    ("plan --json", ["plan", "--json", DEMO_I2C], False),
    ("a refused file", ["flash", "--simulate", "velkan.elf"], False),
    ("a missing file", ["flash", "--simulate", "missing.hex"], False),
    ("a dongle that stops answering",
     ["flash", "--simulate", "--sim-fault", "silence@6", "--timeout", "0.5", DEMO_I2C], False),
    ("two dongles at once", ["flash", "--simulate", "--sim-dongles", "2", "--json", DEMO_I2C],
     True),
]


def run(command, cwd):
    # Wine's own notes on stderr would be taken for tolvik's.
    env = dict(os.environ, WINEDEBUG="-all")
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def as_windows(arg):
    return arg.replace("/", "\\") if arg.startswith("examples/") else arg


# What each system says of a file that is not there: the words are the system's own.
SYSTEM_WORDS = ((b"(No such file or directory)", b"(File not found.)"),)


def as_linux_output(data):
    """The Linux output with each example's path, and the system's words, as Windows
    shows them."""
    for linux_words, windows_words in SYSTEM_WORDS:
        data = data.replace(linux_words, windows_words)
    for demo in (DEMO_I2C, DEMO_LIN):
        windows = as_windows(demo).encode()
        data = data.replace(b'"' + demo.encode() + b'"',
                            b'"' + windows.replace(b"\\", b"\\\\") + b'"')
        data = data.replace(demo.encode(), windows)
    return data


def sorted_lines(data):
    return b"".join(sorted(data.splitlines(keepends=True)))


def report(cases, failed):
    """A count in the form of the test programs' XML reports, for the run's tally."""
    target = os.environ.get("GTEST_OUTPUT", "")
    if target.startswith("xml:") and target.endswith("/"):
        os.makedirs(target[4:], exist_ok=True)
        with open(os.path.join(target[4:], "same_as_linux.xml"), "w") as f:
            f.write(f'<testsuites tests="{cases}" failures="{failed}" errors="0"/>\n')


def main():
    wine, exe, linux, source, firmware = sys.argv[1:6]
    if not os.path.isfile(linux):
        print(f"no Linux tolvik at '{linux}': scripts/test-windows.sh builds and names it",
              file=sys.stderr)
        return 1
    failures = []
    failed_cases = 0
    with tempfile.TemporaryDirectory(prefix="tolvik-same-") as scratch:
        shutil.copytree(os.path.join(source, "examples"), os.path.join(scratch, "examples"))
        for name in ("velkan.elf", "dormex.srec", "dormex.bin"):
            shutil.copy(os.path.join(firmware, name), scratch)
        linux_out = os.path.join(scratch, "linux-first.bin")
        for title, args, interleaved in CASES:
            linux_args = [a.replace("OUT", "linux.bin") if a == "OUT" else a for a in args]
            linux_args = [linux_out if a == "LINUX_OUT" else a for a in linux_args]
            windows_args = [as_windows(a) for a in args]
            windows_args = ["windows.bin" if a == "OUT" else a for a in windows_args]
            windows_args = ["Z:" + linux_out if a == "LINUX_OUT" else a for a in windows_args]
            l_status, l_out, l_err = run([linux] + linux_args, scratch)
            w_status, w_out, w_err = run([wine, exe] + windows_args, scratch)
            case_failures = []
            if w_status != l_status:
                case_failures.append(f"exit status {w_status}, Linux {l_status}")
            for stream, l_data, w_data in (("stdout", l_out, w_out), ("stderr", l_err, w_err)):
                l_data = as_linux_output(l_data)
                if interleaved:
                    l_data, w_data = sorted_lines(l_data), sorted_lines(w_data)
                if w_data != l_data:
                    case_failures.append(
                        f"{stream} differs:\n--- Linux\n{l_data.decode('latin-1')}"
                        f"--- Windows\n{w_data.decode('latin-1')}")
            if "OUT" in args:
                flashes = []
                for name in ("linux.bin", "windows.bin"):
                    path = os.path.join(scratch, name)
                    flashes.append(open(path, "rb").read() if os.path.exists(path) else b"")
                    if os.path.exists(path):
                        os.remove(path)
                if not flashes[0] or flashes[1] != flashes[0]:
                    case_failures.append(f"--sim-flash-out differs: {len(flashes[1])} bytes, "
                                         f"Linux {len(flashes[0])}")
                if not os.path.exists(linux_out):
                    with open(linux_out, "wb") as f:
                        f.write(flashes[0])
            print(f"{'FAILED' if case_failures else 'ok'}  {title}")
            failed_cases += 1 if case_failures else 0
            failures += [f"{title}: {f}" for f in case_failures]
    report(len(CASES), failed_cases)
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
