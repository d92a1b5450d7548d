#!/bin/sh
# The main job: builds tolvik and loads the example firmware as a download would.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
build/src/cli/tolvik info examples/dormex-demo.hex
build/src/cli/tolvik info --variant lin examples/velkan-demo.hex
