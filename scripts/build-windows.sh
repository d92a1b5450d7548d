#!/bin/sh
# Cross-builds tolvik.exe and its test programs for 64-bit Windows into build-windows/,
# on Debian 12 with MinGW-w64, installing what is missing first. The C++ runtime is
# linked in, so tolvik.exe needs no DLL beside it.
#
#   scripts/build-windows.sh [--werror] [TARGET...]
#
# scripts/test-windows.sh runs the tests under Wine; scripts/package-windows.sh makes
# the zip users take.
set -eu
cd "$(dirname "$0")/.."
exec scripts/setup.sh --windows "$@"
