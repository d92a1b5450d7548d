#!/bin/sh
# Installs what a fresh Debian 12 machine lacks, then configures a build tree once
# and builds in it; a second run installs nothing and rebuilds only what changed.
#
#   scripts/setup.sh [--cli | --programs | --windows | --fuzz] [--dir DIR] [--type BUILD_TYPE]
#                    [--werror] [--list-packages] [TARGET...]
#
# --cli installs only what tolvik needs and configures a new tree without the desktop
# programs, the tests and the benchmarks (the main job); a later run without it adds
# them to that tree, whose objects keep their flags and so are not compiled again.
# --programs configures a new tree with the programs users build and no tests (the
# Release check). --list-packages prints the packages the other options ask for.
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
parts=all
list_packages=""
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) windows=yes; dir=build-windows; type=Release; shift ;;
    --dir) dir="$2"; shift 2 ;;
    --type) type="$2"; shift 2 ;;
    --werror) werror=ON; shift ;;
    --fuzz) fuzz=ON; shift ;;
    --cli) parts=cli; shift ;;
    --programs) parts=programs; shift ;;
    --list-packages) list_packages=yes; shift ;;
    *) break ;;
  esac
done

# What tolvik needs, and no more: the main job installs only these. ccache lets a new
# clone reuse what an earlier one compiled; python3 writes the manual pages.
CLI_PACKAGES="cmake ninja-build ccache g++ pkg-config libftdi1-dev libcli11-dev \
nlohmann-json3-dev libgcrypt20-dev python3"
# The desktop programs.
PROGRAM_PACKAGES="$CLI_PACKAGES qt6-base-dev"
# The tests: the ARM and host assemblers make their firmware, umockdev plays the USB
# chip; man-db, zsh, fish and appstream check the manual pages, completions and
# AppStream files the build makes.
PACKAGES="$PROGRAM_PACKAGES libgtest-dev libgmock-dev libbenchmark-dev binutils umockdev \
libumockdev-dev binutils-arm-none-eabi man-db zsh fish appstream"
case "$parts" in
  cli) PACKAGES="$CLI_PACKAGES" ;;
  programs) PACKAGES="$PROGRAM_PACKAGES" ;;
esac
if [ -n "$fuzz" ]; then
  PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi
# The Windows build: the compiler, libgcrypt built for it, Wine to run its tests,
# GoogleTest as sources to build with that compiler; CLI11 and nlohmann-json are
# header-only (the Linux ones); NSIS for the installer, Xvfb for the dialogs'
# pictures under Wine.
WINDOWS_PACKAGES="cmake ninja-build ccache pkg-config python3 binutils binutils-arm-none-eabi \
g++-mingw-w64-x86-64-posix libgcrypt-mingw-w64-dev wine wine64 googletest libcli11-dev nsis xvfb \
nlohmann-json3-dev"
[ -z "$windows" ] || PACKAGES="$WINDOWS_PACKAGES"
if [ -n "$list_packages" ]; then
  echo $PACKAGES
  exit 0
fi

. scripts/phases.sh
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  phase_begin "install ${windows:+windows }packages"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  # Wine recommends fonts, sound, GL and media plugins the console tests never use:
  # without them its install takes a fraction of the time.
  recommends=""
  [ -z "$windows" ] || recommends="--no-install-recommends"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $recommends $missing >/dev/null
  phase_end
fi

# Which parts of the tree a new configuration builds; a tree made for fewer parts
# gains the others when a later run asks for all of them, and never loses any.
case "$parts" in
  cli) part_options="-DTOLVIK_BUILD_GUI=OFF -DTOLVIK_BUILD_TESTS=OFF -DTOLVIK_BUILD_BENCH=OFF" ;;
  # The Release check and the Windows tree compile each folder as one unit: a sixth
  # less time than in batches of eight, and two files of a folder that share a
  # file-scope name fail them even where the batches keep them apart. build/ keeps
  # batches, so that changing one file recompiles a few.
  programs) part_options="-DTOLVIK_BUILD_TESTS=OFF -DTOLVIK_BUILD_BENCH=OFF \
-DCMAKE_UNITY_BUILD_BATCH_SIZE=0" ;;
  *) part_options="" ;;
esac
[ -z "$windows" ] || part_options="-DCMAKE_UNITY_BUILD_BATCH_SIZE=0"

phase_begin "configure $dir"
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
  # Line tables only: backtraces and breakpoints by line, for a quarter less compile
  # time than full debug information (configure a Debug tree to see variables).
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTOLVIK_WERROR="${werror:-OFF}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    $toolchain $launcher $fuzzing $part_options >/dev/null
else
  changes=""
  if [ -n "$werror" ] && ! grep -qx "TOLVIK_WERROR:BOOL=$werror" "$dir/CMakeCache.txt"; then
    changes="-DTOLVIK_WERROR=$werror"
  fi
  if [ "$parts" = all ] && [ -z "$fuzz$windows" ]; then
    for part in GUI TESTS BENCH; do
      if grep -qx "TOLVIK_BUILD_$part:BOOL=OFF" "$dir/CMakeCache.txt"; then
        changes="$changes -DTOLVIK_BUILD_$part=ON"
      fi
    done
  fi
  [ -z "$changes" ] || cmake "$dir" $changes >/dev/null
fi
phase_end

# Paths below the checkout are hashed relative to it, and the build directory not at
# all, so that two clones of one commit share their objects (the debug information
# of a reused object names the directory it was first compiled in).
CCACHE_BASEDIR="$(pwd)"
CCACHE_NOHASHDIR=1
export CCACHE_BASEDIR CCACHE_NOHASHDIR

# A tree that is up to date says nothing: ninja's glob re-check and its "no work to
# do" are dropped, everything else (progress, errors) goes through line by line.
phase_begin "compile $dir"
targets=""
for t in "$@"; do targets="$targets --target $t"; done
status_file=$(mktemp)
{ cmake --build "$dir" $targets 2>&1; echo $? >"$status_file"; } |
  grep --line-buffered -v -x -e '\[[0-9]*/[0-9]*\] Re-checking globbed directories\.\.\.' \
    -e 'ninja: no work to do\.' || true
status=$(cat "$status_file")
rm -f "$status_file"
phase_end
exit "$status"
