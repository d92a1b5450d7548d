#!/bin/sh
# What a newcomer waits for: clones this checkout's HEAD into a temporary folder, runs
# the README's two commands there in order with ccache bypassed, and prints how long
# each took, phase by phase. Packages cannot be uninstalled, so it first says which of
# the ones the commands install were already on the machine: their install is not in
# the figures.
#
#   bench/newcomer.sh [--keep]     --keep leaves the clone and its logs behind
set -eu
cd "$(dirname "$0")/.."
keep=""
[ "${1:-}" != --keep ] || keep=yes

work=$(mktemp -d)
# The USB tests run tolvik as another user, who must reach it through this folder.
chmod 755 "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT
git clone -q . "$work/tolvik"

present=""
absent=""
for p in $( (scripts/setup.sh --list-packages; scripts/setup.sh --windows --list-packages) |
  tr ' ' '\n' | sort -u); do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    present="$present $p"
  else
    absent="$absent $p"
  fi
done
echo "newcomer: already installed:${present:- none}"
echo "newcomer: to be installed:${absent:- none}"
echo "newcomer: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"

export CCACHE_DISABLE=1
status=0
for command in run-main run-tests; do
  log="$work/$command.log"
  TOLVIK_PHASE_LOG="$work/$command.phases"
  export TOLVIK_PHASE_LOG
  started=$(date +%s)
  (cd "$work/tolvik" && "scripts/$command.sh") >"$log" 2>&1 || {
    status=$?
    echo "newcomer: scripts/$command.sh failed ($status); the end of its log:"
    tail -30 "$log"
  }
  seconds=$(($(date +%s) - started))
  echo "newcomer: scripts/$command.sh $((seconds / 60)) min $((seconds % 60)) s"
  awk '{ name = $2; for (i = 3; i <= NF; i++) name = name " " $i;
         printf "newcomer:   %-32s %7.1f s\n", name, $1 }' "$TOLVIK_PHASE_LOG"
  [ "$status" -eq 0 ] || break
done
[ -z "$keep" ] || echo "newcomer: clone and logs kept in $work"
exit "$status"
