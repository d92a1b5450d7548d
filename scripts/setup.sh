#!/bin/sh
# Installs what a fresh Debian 12 machine lacks, then configures a build tree once
# and builds in it; a second run installs nothing and rebuilds only what changed.
#
#   scripts/setup.sh [--windows | --fuzz] [--dir DIR] [--type BUILD_TYPE] [--werror] [TARGET...]
#
# DIR is build/ unless given, BUILD_TYPE RelWithDebInfo; --werror makes warnings fail
# the build of that tree (the maintainers' setting); the tree keeps it once set.
# --fuzz (what scripts/fuzz.sh asks for) also installs clang and its libFuzzer
# runtime, and configures a new DIR with clang for the fuzz targets (TOLVIK_FUZZ):
# clang is installed only then, since the programs and the suite need g++ alone.
# Without TARGETs everything is built. A build with nothing to do prints nothing.
# --windows cross-builds for 64-bit Windows instead (scripts/build-windows.sh): it adds
# MinGW-w64, Wine and GoogleTest's sources to the packages, and builds build-windows/
# (Release) with cmake/mingw-w64-x86_64.cmake. The Linux build needs none of that.
set -eu
cd "$(dirname "$0")/.."

dir=build
type=RelWithDebInfo
werror=""
fuzz=""
windows=""
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) windows=yes; dir=build-windows; type=Release; shift ;;
    --dir) dir="$2"; shift 2 ;;
    --type) type="$2"; shift 2 ;;
    --werror) werror=ON; shift ;;
    --fuzz) fuzz=ON; shift ;;
    *) break ;;
  esac
done

# man-db, zsh, fish and appstream check the manual pages, completions and AppStream
# files the build makes; ccache lets a new clone reuse what an earlier one compiled.
PACKAGES="cmake ninja-build ccache g++ pkg-config qt6-base-dev libftdi1-dev libcli11-dev \
libgtest-dev libgmock-dev libbenchmark-dev binutils python3 umockdev libumockdev-dev \
nlohmann-json3-dev libgcrypt20-dev binutils-arm-none-eabi man-db zsh fish appstream"
if [ -n "$fuzz" ]; then
  PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi
# The Windows build: the compiler, libgcrypt built for it, Wine to run its tests,
# GoogleTest as sources to build with that compiler; CLI11 and nlohmann-json are
# header-only (the Linux ones).
WINDOWS_PACKAGES="cmake ninja-build ccache pkg-config python3 binutils binutils-arm-none-eabi \
g++-mingw-w64-x86-64-posix libgcrypt-mingw-w64-dev wine wine64 googletest libcli11-dev \
nlohmann-json3-dev"
[ -z "$windows" ] || PACKAGES="$WINDOWS_PACKAGES"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

if [ ! -f "$dir/build.ninja" ]; then
  launcher=""
  if command -v ccache >/dev/null; then launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
  fuzzing=""
  if [ -n "$fuzz" ]; then
    fuzzing="-DCMAKE_CXX_COMPILER=clang++ -DTOLVIK_FUZZ=ON -DTOLVIK_BUILD_GUI=OFF \
-DTOLVIK_BUILD_TESTS=OFF -DTOLVIK_BUILD_BENCH=OFF"
  fi
  toolchain=""
  [ -z "$windows" ] || toolchain="--toolchain cmake/mingw-w64-x86_64.cmake"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTOLVIK_WERROR="${werror:-OFF}" \
    $toolchain $launcher $fuzzing >/dev/null
elif [ -n "$werror" ] && ! grep -qx "TOLVIK_WERROR:BOOL=$werror" "$dir/CMakeCache.txt"; then
  cmake "$dir" -DTOLVIK_WERROR="$werror" >/dev/null
fi

# Paths below the checkout are hashed relative to it, and the build directory not at
# all, so that two clones of one commit share their objects (the debug information
# of a reused object names the directory it was first compiled in).
CCACHE_BASEDIR="$(pwd)"
CCACHE_NOHASHDIR=1
export CCACHE_BASEDIR CCACHE_NOHASHDIR

# A tree that is up to date says nothing: ninja's glob re-check and its "no work to
# do" are dropped, everything else (progress, errors) goes through line by line.
targets=""
for t in "$@"; do targets="$targets --target $t"; done
status_file=$(mktemp)
{ cmake --build "$dir" $targets 2>&1; echo $? >"$status_file"; } |
  grep --line-buffered -v -x -e '\[[0-9]*/[0-9]*\] Re-checking globbed directories\.\.\.' \
    -e 'ninja: no work to do\.' || true
status=$(cat "$status_file")
rm -f "$status_file"
exit "$status"
