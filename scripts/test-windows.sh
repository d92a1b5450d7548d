#!/bin/sh
# Builds the Windows tree and runs its tests under Wine: every test program of the
# libraries below the programs, of tolvik and of the dormex.exe and velkan.exe dialogs
# (each one process running all its cases), then tolvik.exe itself against the Linux
# tolvik, and the zip as a user takes it. One wineserver serves the whole run,
# in a Wine prefix of the build tree; the first run makes the prefix (some seconds).
#
#   scripts/test-windows.sh [CTEST_ARGS...]     e.g. -R tests_image
#
# A fault of the Windows build fails the run; nothing is skipped for being on Windows.
set -eu
cd "$(dirname "$0")/.."
scripts/build-windows.sh --werror
# The Linux tolvik, which tolvik.exe is compared with.
scripts/setup.sh --cli --werror tolvik
linux_tolvik="$PWD/build/src/cli/tolvik"
grep -qx "TOLVIK_LINUX_TOLVIK:FILEPATH=$linux_tolvik" build-windows/CMakeCache.txt ||
  cmake build-windows -DTOLVIK_LINUX_TOLVIK:FILEPATH="$linux_tolvik" >/dev/null

started=$(date +%s)
. scripts/phases.sh
phase_begin "Wine start"
. scripts/wine-session.sh
phase_end
phase_begin "Wine tests"

results=build-windows/tests/results
rm -rf "$results"
mkdir -p "$results"
status=0
GTEST_OUTPUT="xml:results/" ctest --test-dir build-windows --output-on-failure -j2 \
  --timeout 900 "$@" || status=$?

# The cases the test programs ran, from their reports.
python3 - "$results" "$started" <<'PY'
import glob, sys, time, xml.etree.ElementTree as ET
tests = failures = 0
for path in glob.glob(sys.argv[1] + "/*.xml"):
    root = ET.parse(path).getroot()
    tests += int(root.get("tests", 0))
    failures += int(root.get("failures", 0)) + int(root.get("errors", 0))
print(f"windows: {tests} test cases under Wine, {failures} failed, "
      f"{int(time.time()) - int(sys.argv[2])} s")
PY
phase_end
exit "$status"
