#!/bin/sh
# Pictures of the desktop programs for the documentation: the main window of dormex
# and of velkan after a download into the simulator, their Configuration dialogs and
# their About boxes, written to docs/. Also refreshes resources/tolvik.png, the
# program icon as the windows draw it.
#
# The programs run offscreen on their own: with TOLVIK_SCREENSHOT_DIR set they
# configure, browse to TOLVIK_SCREENSHOT_HEX, run Start, Flash and Run, save the
# pictures there and end.
set -eu
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target dormex velkan

# Copies of the programs run in a scratch directory of their own (a fixed name: it
# shows in the file box), with their settings there too, away from the user's own.
work="${TMPDIR:-/tmp}/tolvik-screenshots"
rm -rf "$work"
mkdir -p "$work/pictures"
trap 'rm -rf "$work"' EXIT
cp "$build/src/qt/dormex" "$build/src/qt/velkan" "$build/src/qt/ZK_P.html" "$work/"
cp examples/dormex-demo.hex examples/velkan-demo.hex "$work/"

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
export XDG_CONFIG_HOME="$work/config"
export TOLVIK_SCREENSHOT_DIR="$work/pictures"
for program in dormex velkan; do
  TOLVIK_SCREENSHOT_HEX="$work/$program-demo.hex" "$work/$program" --simulate
done

mkdir -p docs
for program in dormex velkan; do
  for picture in main configuration about; do
    cp "$work/pictures/$program-$picture.png" "docs/$program-$picture.png"
  done
done
cp "$work/pictures/dormex-icon.png" resources/tolvik.png
echo "screenshots: docs/{dormex,velkan}-{main,configuration,about}.png, resources/tolvik.png"
