#!/bin/sh
# Installs what a fresh Debian 12 machine lacks, then configures and builds tolvik
# in build/. A second run installs nothing and rebuilds only what changed.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libftdi1-dev libcli11-dev \
libgtest-dev libgmock-dev libbenchmark-dev binutils python3 umockdev libumockdev-dev \
libelf-dev binutils-arm-none-eabi"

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

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build
