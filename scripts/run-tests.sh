#!/bin/sh
# Builds everything with warnings as errors and runs every test; then compiles the
# Release configuration users build (optimiser warnings differ), tests not run; then
# builds tolvik for Windows and runs its tests under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --werror
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j2 || status=$?
scripts/setup.sh --dir build-release --type Release --werror || status=$?
scripts/test-windows.sh || status=$?
exit "$status"
