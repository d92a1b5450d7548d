#!/bin/sh
# Makes build-windows/tolvik-<version>-windows-x64.zip, the package Windows users take
# (tolvik.exe, the DLLs beside it, examples, README, licence texts), then unpacks it and
# runs `tolvik --version` and a simulated flash through cmd.exe under Wine, as a user
# would. Builds tolvik.exe first.
#
#   scripts/package-windows.sh
set -eu
cd "$(dirname "$0")/.."
scripts/build-windows.sh tolvik
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
. scripts/wine-session.sh
python3 packaging/windows/make_package.py build-windows . "$version" build-windows --try wine
