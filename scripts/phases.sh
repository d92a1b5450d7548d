# Sourced by the scripts of the two README commands: each phase (install, configure,
# compile, tests, ...) appends "SECONDS NAME" to $TOLVIK_PHASE_LOG when it is set, so
# that the command that started them can say at its end where its minutes went.
phase_begin() {
  phase_name="$1"
  phase_started=$(date +%s.%N)
}

phase_end() {
  [ -n "${TOLVIK_PHASE_LOG:-}" ] || return 0
  awk -v a="$phase_started" -v b="$(date +%s.%N)" -v n="$phase_name" \
    'BEGIN { printf "%.1f %s\n", b - a, n }' >>"$TOLVIK_PHASE_LOG"
}

# Prints the phases logged so far, one line each, and their sum.
phase_report() {
  [ -s "${TOLVIK_PHASE_LOG:-}" ] || return 0
  awk '{ t += $1; name = $2; for (i = 3; i <= NF; i++) name = name " " $i;
         printf "time: %-34s %7.1f s\n", name, $1 }
       END { printf "time: %-34s %7.1f s\n", "all phases", t }' "$TOLVIK_PHASE_LOG"
}
