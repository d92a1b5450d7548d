#!/bin/sh
# Pictures of dormex.exe and velkan.exe for the documentation, as Wine shows them on
# an X server of their own (Xvfb): each main window after a download into the
# simulator, each Configuration dialog and About box, written to docs/ as
# windows-<program>-<what>.png beside the Linux ones of scripts/screenshots.sh.
#
# The programs run on their own: with TOLVIK_SCREENSHOT_DIR set they configure,
# browse to TOLVIK_SCREENSHOT_HEX, run Start, Flash and Run, save the pictures
# there (BMP, the one format Windows writes without a library; PNG is made here)
# and end. A Wine prefix of their own keeps the tests' display-less one apart.
set -eu
cd "$(dirname "$0")/.."
scripts/build-windows.sh dormex velkan

work="${TMPDIR:-/tmp}/tolvik-windows-screenshots"
rm -rf "$work"
mkdir -p "$work/pictures"
cp build-windows/src/win32/dormex.exe build-windows/src/win32/velkan.exe \
  build-windows/src/win32/*.dll build-windows/src/win32/ZK_P.html \
  examples/dormex-demo.hex examples/velkan-demo.hex "$work/"

export WINEPREFIX="$PWD/build-windows/wine-screens"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Xvfb picks a display number no other X server uses and says which.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
read -r number <"$work/display"
export DISPLAY=":$number"
mkdir -p "$WINEPREFIX"
wineserver -p
wine wineboot >/dev/null 2>&1
# No window manager runs on the X server: Wine draws the windows' frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

windows() { echo "Z:$1" | tr / '\\'; }
for program in dormex velkan; do
  (cd "$work" &&
    APPDATA="$(windows "$work/appdata")" TOLVIK_SCREENSHOT_DIR="$(windows "$work/pictures")" \
      TOLVIK_SCREENSHOT_HEX="$(windows "$work/$program-demo.hex")" \
      wine "$work/$program.exe" --simulate)
done

mkdir -p docs
python3 - "$work/pictures" docs <<'PY'
"""BMP (24-bit, bottom-up) to PNG, with the standard library alone."""
import os, struct, sys, zlib

def png(bmp_path, png_path):
    data = open(bmp_path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * stride: offset + y * stride + width * 3]
        rgb = bytearray(len(row))
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        rows.append(b"\0" + bytes(rgb))
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(png_path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        out.write(chunk(b"IEND", b""))

source, target = sys.argv[1], sys.argv[2]
for program in ("dormex", "velkan"):
    for what in ("main", "configuration", "about"):
        png(os.path.join(source, f"{program}-{what}.bmp"),
            os.path.join(target, f"windows-{program}-{what}.png"))
PY
echo "screenshots: docs/windows-{dormex,velkan}-{main,configuration,about}.png"
