#!/bin/sh
# Builds everything with warnings as errors, for Linux and for Windows, and runs every
# test: the Linux ones and those under Wine side by side; then parses each source
# alone, which the unity build does not; then compiles the programs users build in the
# Release configuration (optimiser warnings differ). Last it prints how long each
# phase took, one line each, and the whole command's time.
set -eu
cd "$(dirname "$0")/.."
. scripts/phases.sh
own_log=""
if [ -z "${TOLVIK_PHASE_LOG:-}" ]; then
  own_log=$(mktemp)
  TOLVIK_PHASE_LOG="$own_log"
  export TOLVIK_PHASE_LOG
fi
status=0
started=$(date +%s)
# A tree that does not build stops the run: nothing after it would say more.
if scripts/setup.sh --werror; then
  # The Windows tree is built first; then the Linux tests and the tests under Wine run
  # side by side. Both mostly wait (for terminals, workers, the simulator's real-time
  # runs, Wine's server), so on two cores together they take little longer than the
  # longer of them. Each one's output is kept and shown whole when both are done.
  windows_built=yes
  scripts/build-windows.sh --werror || { status=1; windows_built=""; }
  logs=$(mktemp -d)
  (
    phase_begin "Linux tests (beside Wine tests)"
    linux=0
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2 \
      >"$logs/linux" 2>&1 || linux=$?
    phase_end
    echo "$linux" >"$logs/linux-status"
  ) &
  linux_tests=$!
  windows=0
  if [ -n "$windows_built" ]; then
    scripts/test-windows.sh >"$logs/windows" 2>&1 || windows=$?
  fi
  wait "$linux_tests" || true
  cat "$logs/linux"
  [ -z "$windows_built" ] || cat "$logs/windows"
  linux=$(cat "$logs/linux-status" 2>/dev/null || echo 1)
  [ "$linux" = 0 ] || status=$linux
  [ "$windows" = 0 ] || status=$windows
  rm -rf "$logs"

  phase_begin "each file alone"
  python3 scripts/compile-alone.py build 2 || status=$?
  phase_end
  scripts/setup.sh --programs --dir build-release --type Release --werror tolvik dormex velkan ||
    status=$?
else
  status=1
fi
phase_report
# Phases that ran side by side count in the sum above each with its own time.
printf 'time: %-34s %7d s\n' "whole command (wall clock)" "$(($(date +%s) - started))"
[ -z "$own_log" ] || rm -f "$own_log"
exit "$status"
