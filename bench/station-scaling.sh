#!/bin/sh
# Times `tolvik flash --sim-realtime` of examples/dormex-demo.hex on 1 simulated
# dongle and on 4 at once, alternating the two, and prints the median wall time of
# each and their ratio: the work is waiting for the dongles, so 4 at once should
# take about as long as 1. Also prints the processor time the station process
# itself used in the 4-dongle runs (user + system, its workers not counted) against
# its wall time.
#
#   bench/station-scaling.sh [path/to/tolvik] [runs]
set -eu
cd "$(dirname "$0")/.."
TOLVIK=${1:-build/src/cli/tolvik}
RUNS=${2:-5}
[ -x "$TOLVIK" ] || { echo "no tolvik at $TOLVIK: build it first" >&2; exit 1; }

exec python3 - "$TOLVIK" "$RUNS" <<'PY'
import os, statistics, subprocess, sys, time

tolvik, runs = sys.argv[1], int(sys.argv[2])
hexfile = "examples/dormex-demo.hex"
ticks = os.sysconf("SC_CLK_TCK")

def run(dongles):
    args = [tolvik, "flash", "--simulate", "--sim-realtime", "-q", hexfile]
    if dongles > 1:
        args[3:3] = ["--sim-dongles", str(dongles)]
    start = time.monotonic()
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    own = 0
    # The station's own processor time, from /proc until it ends (utime + stime).
    while p.poll() is None:
        try:
            with open(f"/proc/{p.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            own = int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
        time.sleep(0.01)
    wall = time.monotonic() - start
    if p.returncode != 0:
        sys.exit(f"tolvik ended with {p.returncode}")
    return wall, own / ticks

one, four, cpu = [], [], []
for _ in range(runs):
    one.append(run(1)[0])
    wall, own = run(4)
    four.append(wall)
    cpu.append(own / wall)
m1, m4 = statistics.median(one), statistics.median(four)
print(f"1 dongle:  {m1:.3f} s (median of {runs})")
print(f"4 dongles: {m4:.3f} s (median of {runs})")
print(f"ratio 4/1: {m4 / m1:.3f}")
print(f"station's own processor time, 4 dongles: {100 * statistics.median(cpu):.2f} % of its wall time "
      f"(clock tick {1000 / ticks:.0f} ms)")
PY
