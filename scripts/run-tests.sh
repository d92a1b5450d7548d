#!/bin/sh
# Builds everything with warnings as errors and runs every test; then parses each
# source alone, which the unity build does not; then compiles the programs users
# build in the Release configuration (optimiser warnings differ); then builds tolvik
# for Windows and runs its tests under Wine. Last it prints how long each phase
# took, one line each.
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
# A tree that does not build stops the run: nothing after it would say more.
if scripts/setup.sh --werror; then
  phase_begin "Linux tests"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2 || status=$?
  phase_end
  phase_begin "each file alone"
  python3 scripts/compile-alone.py build 2 || status=$?
  phase_end
  scripts/setup.sh --programs --dir build-release --type Release --werror tolvik dormex velkan ||
    status=$?
  scripts/test-windows.sh || status=$?
else
  status=1
fi
phase_report
[ -z "$own_log" ] || rm -f "$own_log"
exit "$status"
