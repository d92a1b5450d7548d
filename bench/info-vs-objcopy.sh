#!/bin/sh
# Times `tolvik info` against `objcopy -I ihex -O binary` on the same HEX file of
# 7999 data records (the most the record table takes), alternating the two, and
# prints the median of each and their ratio.
#
#   bench/info-vs-objcopy.sh [path/to/tolvik] [runs]
#
# The file is a LIN image: 7999 records of 8 bytes from 0x80000, inside the flash
# and below the block boundary, so nothing raises a box and the load, the word at
# 0x14 and the flash image are all part of what is timed.
set -eu
cd "$(dirname "$0")/.."
TOLVIK=${1:-build/src/cli/tolvik}
RUNS=${2:-21}
command -v objcopy >/dev/null || { echo "objcopy not found (binutils)" >&2; exit 1; }
[ -x "$TOLVIK" ] || { echo "no tolvik at $TOLVIK: build it first" >&2; exit 1; }

exec python3 - "$TOLVIK" "$RUNS" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

tolvik, runs = sys.argv[1], int(sys.argv[2])
RECORDS, RECORD_BYTES = 7999, 8

def record(kind, address, data):
    body = bytes([len(data), address >> 8 & 0xFF, address & 0xFF, kind]) + bytes(data)
    return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper() + "\r\n"

with tempfile.TemporaryDirectory() as tmp:
    hexfile = os.path.join(tmp, "big.hex")
    with open(hexfile, "w", newline="") as f:
        f.write(record(0x02, 0, b"\x80\x00"))  # base 0x80000
        for i in range(RECORDS):
            offset = i * RECORD_BYTES
            data = bytes((offset + k) * 7 & 0xFF for k in range(RECORD_BYTES))
            f.write(record(0x00, offset, data))
        f.write(":00000001FF\r\n")

    info = [tolvik, "info", "--variant", "lin", hexfile]
    objcopy = ["objcopy", "-I", "ihex", "-O", "binary", hexfile, os.path.join(tmp, "big.bin")]
    check = subprocess.run(info, capture_output=True, text=True)
    if check.returncode != 0 or check.stderr:
        sys.exit(f"tolvik info failed: {check.returncode} {check.stderr}")
    print(check.stdout, end="")

    times = {"tolvik info": [], "objcopy": []}
    for _ in range(runs):
        for name, cmd in (("tolvik info", info), ("objcopy", objcopy)):
            start = time.perf_counter()
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - start)

    medians = {name: statistics.median(t) for name, t in times.items()}
    size = os.path.getsize(hexfile)
    print(f"file: {RECORDS} data records, {size} bytes; {runs} alternating runs each")
    for name, m in medians.items():
        print(f"{name:12s} median {m * 1000:7.2f} ms  (min {min(times[name]) * 1000:.2f} ms)")
    print(f"ratio tolvik/objcopy: {medians['tolvik info'] / medians['objcopy']:.2f}")
PY
