#!/bin/sh
# Fuzzes every reader of bytes from outside with libFuzzer, AddressSanitizer and
# UBSan: builds the targets of fuzz/ with clang into build-fuzz/ (scripts/setup.sh
# --fuzz installs clang when it is missing), runs each for SECONDS, one after the
# other, and merges the inputs that reach new code into fuzz/corpus/TARGET.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is 60 unless given; without TARGETs every target runs. A target that
# crashes, hangs or breaks one of its checks stops the run: the input is in
# build-fuzz/findings/, the whole output in build-fuzz/logs/TARGET.log. At the end a
# line per target gives its executions, the edges and features it covered and the
# size of its corpus. Ctrl-C stops the run after merging what the current target has
# found so far.
set -eu
cd "$(dirname "$0")/.."

seconds=60
case "${1:-}" in
  '' | *[!0-9]*) ;;
  *) seconds="$1"; shift ;;
esac
all="firmware hex srec elf settings worker_event dongle_answers sim_decoders"
targets="${*:-$all}"
for t in $targets; do
  case " $all " in
    *" $t "*) ;;
    *) echo "fuzz: no target $t (targets: $all)" >&2; exit 2 ;;
  esac
done

builds=""
for t in $targets; do builds="$builds fuzz_$t"; done
# shellcheck disable=SC2086
scripts/setup.sh --fuzz --dir build-fuzz $builds

mkdir -p build-fuzz/findings build-fuzz/logs
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
summary=""
found=""
trap 'rm -rf "$found"' EXIT
# Ctrl-C reaches the fuzzer too, which stops; the shell notes it and goes on to merge.
interrupted=""
trap 'interrupted=yes' INT TERM
for t in $targets; do
  corpus="fuzz/corpus/$t"
  found=$(mktemp -d)
  log="build-fuzz/logs/$t.log"
  echo "fuzz: $t for $seconds s"
  # New inputs go to a scratch corpus first; only those that add coverage are
  # merged into the kept one. A wait for one input longer than 10 s is a hang.
  status=0
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t-" "$found" "$corpus" >"$log" 2>&1 || status=$?
  if [ -n "$interrupted" ]; then
    "build-fuzz/fuzz/fuzz_$t" -merge=1 "$corpus" "$found" >"build-fuzz/logs/$t-merge.log" 2>&1 || true
    echo "fuzz: stopped during $t; what it found so far is merged into $corpus" >&2
    exit 130
  fi
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $t found a fault; the input is in build-fuzz/findings/, the output in $log" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -E '^#[0-9]+[[:space:]]+DONE ' "$log" | tail -n 1 |
    sed -E 's/.* cov: ([0-9]+) ft: ([0-9]+).*/\1 \2/')
  "build-fuzz/fuzz/fuzz_$t" -merge=1 "$corpus" "$found" >"build-fuzz/logs/$t-merge.log" 2>&1
  rm -rf "$found"
  found=""
  summary="$summary$(printf '%-16s %12s runs  cov %6s  ft %6s  corpus %5s' "$t" "$runs" \
    "${coverage% *}" "${coverage#* }" "$(ls "$corpus" | wc -l)")
"
done
printf '%s' "$summary"
