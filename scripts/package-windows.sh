#!/bin/sh
# Makes the two ways Windows users take tolvik, in build-windows/:
#   tolvik-<version>-windows-x64.zip   tolvik.exe, dormex.exe, velkan.exe, the DLLs
#                                      beside them, help page, examples, README,
#                                      licence texts: unpack anywhere and run
#   tolvik-<version>-setup.exe         the same files installed under Program Files
#                                      (or the user's own programs when not an
#                                      administrator), Start-menu entries DORMEX and
#                                      VELKAN, an uninstaller; /S for a silent install
# then tries both under Wine as a user would: tolvik --version and a simulated flash
# through cmd.exe, each window program flashing its demonstration file into the
# simulator on its own, and the installer installing silently, its dormex.exe run
# from where it was installed, and its uninstaller leaving nothing behind. Builds the
# three programs first.
#
#   scripts/package-windows.sh
set -eu
cd "$(dirname "$0")/.."
scripts/build-windows.sh tolvik dormex velkan
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
. scripts/wine-session.sh
python3 packaging/windows/make_package.py build-windows . "$version" build-windows \
  --installer --try wine
