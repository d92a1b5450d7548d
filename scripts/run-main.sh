#!/bin/sh
# The main job: builds tolvik and downloads the example firmware of both variants
# into the simulated dongle and target, then starts it, as a user without hardware
# would. Each run prints the log of the window and the time a real download takes.
# It installs only what tolvik needs, and configures build/ as the test command does
# (warnings as errors), so that none of its objects is compiled twice.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --cli --werror tolvik
. scripts/phases.sh
phase_begin "demo downloads"
build/src/cli/tolvik flash --simulate --sim-time --run examples/dormex-demo.hex
build/src/cli/tolvik flash --simulate --sim-time --run --variant lin examples/velkan-demo.hex
phase_end
