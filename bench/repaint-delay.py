#!/usr/bin/env python3
"""How long the desktop program's window takes to paint a resize during a flash.

Runs dormex (or velkan) on a private Xvfb display against the simulator in real
time, clicks Start and then Flash with a mass erase (the five-second progress
sweep), and while the flash runs grows the window by a few pixels every
--interval seconds. Each time it measures how long the newly exposed strip at the
window's bottom right stays unpainted (the display's black background) and
reports the worst and median delays. With --pictures DIR it saves what the screen
showed right after one resize and once it was painted.

  bench/repaint-delay.py build/src/qt/dormex [--pictures DIR]

Needs xvfb, xdotool and x11-apps (xwd); missing ones are installed with apt-get,
as scripts/setup.sh installs the build's own packages.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xwd": "x11-apps"}
DISPLAY = ":87"


def install_missing_tools():
    missing = sorted({pkg for tool, pkg in TOOLS.items() if not shutil.which(tool)})
    if not missing:
        return
    print("repaint-delay: installing " + " ".join(missing), file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq"] + missing, check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def settings_file(hex_path, lin):
    """The binary settings file: mass erase (I2C), verify, program, no auto clear."""
    def text(value):
        data = value.encode("cp1252")
        assert len(data) < 255
        return bytes([len(data)]) + data

    u32 = lambda v: struct.pack("<I", v)
    return (u32(0 if lin else 1) + u32(1) + u32(1) + u32(0) + text(hex_path) + bytes([1]) +
            u32(1) + text("IEXPLORE.EXE") + text("c:\\ozk") + u32(0))


class Picture:
    """One xwd capture of a window, decoded only where it is looked at."""

    def __init__(self, raw):
        header = struct.unpack(">25I", raw[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        self.lsb_first, self.bytes_per_line = header[7] == 0, header[12]
        # A 24-bit display's pixels come in three or four bytes each.
        self.step = header[11] // 8
        assert self.step in (3, 4), "expects a 24-bit display"
        self.data = raw[header_size + 12 * header[19]:]

    def pixel(self, x, y):
        if x >= self.width or y >= self.height:
            return None
        at = y * self.bytes_per_line + self.step * x
        b = self.data[at:at + self.step]
        return (b[2], b[1], b[0]) if self.lsb_first else tuple(b[-3:])

    def rows(self):
        for y in range(self.height):
            n = self.step
            line = self.data[y * self.bytes_per_line:y * self.bytes_per_line + n * self.width]
            row = bytearray(3 * self.width)
            if self.lsb_first:
                row[0::3], row[1::3], row[2::3] = line[2::n], line[1::n], line[0::n]
            else:
                row[0::3], row[1::3], row[2::3] = line[n - 3::n], line[n - 2::n], line[n - 1::n]
            yield bytes(row)


def grab(window):
    return Picture(subprocess.run(["xwd", "-silent", "-id", window], env=ENV,
                                  capture_output=True, check=True).stdout)


def save_png(picture, path):
    width, height = picture.width, picture.height
    raw = b"".join(b"\x00" + row for row in picture.rows())

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), env=ENV, capture_output=True, text=True,
                          check=True).stdout.strip()


def window_size(window):
    for line in xdotool("getwindowgeometry", window).splitlines():
        if "Geometry:" in line:
            w, h = line.split()[-1].split("x")
            return int(w), int(h)
    raise RuntimeError("no geometry")


def measure_resize(window, width, height, limit_s):
    """Grows the window to width x height; seconds until its new corner is painted."""
    xdotool("windowsize", window, str(width), str(height))
    start = time.monotonic()
    first = None
    while time.monotonic() - start < limit_s:
        picture = grab(window)
        if first is None:
            first = picture
        corner = picture.pixel(width - 4, height - 4)
        if corner is not None and corner != (0, 0, 0):
            return time.monotonic() - start, first, picture
    return None, first, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the dormex or velkan program to run")
    parser.add_argument("--hex", help="firmware file (default: the example of the program)")
    parser.add_argument("--interval", type=float, default=0.4, help="seconds between resizes")
    parser.add_argument("--flash-seconds", type=float, default=7.0,
                        help="how long to keep resizing after Flash is clicked")
    parser.add_argument("--pictures", help="directory for PNG screenshots")
    options = parser.parse_args()
    install_missing_tools()

    program = os.path.abspath(options.program)
    name = os.path.basename(program)
    lin = name == "velkan"
    hex_file = options.hex or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                           "examples", name + "-demo.hex")
    work = tempfile.mkdtemp(prefix="tolvik-repaint-")
    xvfb = None
    app = None
    try:
        # A portable install: the program and its settings file side by side.
        shutil.copy(program, work)
        shutil.copy(hex_file, os.path.join(work, "demo.hex"))
        with open(os.path.join(work, "tolvik.ini"), "wb") as out:
            out.write(settings_file(os.path.join(work, "demo.hex"), lin))
        global ENV
        ENV = dict(os.environ, DISPLAY=DISPLAY, XDG_CONFIG_HOME=os.path.join(work, "config"))
        ENV.pop("QT_QPA_PLATFORM", None)
        xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1600x1200x24", "-br",
                                 "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        app = subprocess.Popen([os.path.join(work, name), "--simulate", "--sim-realtime"],
                               env=ENV, cwd=work, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        window = xdotool("search", "--sync", "--onlyvisible", "--name", name.upper())
        window = window.splitlines()[0]
        time.sleep(1.0)
        xdotool("windowfocus", "--sync", window)
        width, height = window_size(window)

        # The floor of the measurement: the same resizes of an idle window.
        idle = []
        for _ in range(5):
            width += 6
            height += 4
            delay, _, _ = measure_resize(window, width, height, 15.0)
            idle.append(delay if delay is not None else float("inf"))
            time.sleep(options.interval)
        idle.sort()
        print("%s idle: worst %.3f s, median %.3f s" % (name, idle[-1], idle[len(idle) // 2]))

        xdotool("key", "--window", window, "alt+s")
        time.sleep(2.0)
        xdotool("key", "--window", window, "alt+f")
        flash_start = time.monotonic()
        time.sleep(0.3)
        delays = []
        pictured = False
        while time.monotonic() - flash_start < options.flash_seconds:
            width += 6
            height += 4
            delay, first, painted = measure_resize(window, width, height, 15.0)
            at = time.monotonic() - flash_start
            delays.append(delay if delay is not None else float("inf"))
            print("resize at %5.2f s after Flash: painted after %s" %
                  (at, "%.3f s" % delay if delay is not None else "more than 15 s"))
            if options.pictures and not pictured and first is not None:
                os.makedirs(options.pictures, exist_ok=True)
                save_png(first, os.path.join(options.pictures, name + "-after-resize.png"))
                if painted is not None:
                    save_png(painted, os.path.join(options.pictures, name + "-painted.png"))
                pictured = True
            time.sleep(options.interval)
        time.sleep(3.0)
        if options.pictures:
            save_png(grab(window), os.path.join(options.pictures, name + "-end.png"))
        ordered = sorted(delays)
        print("%s: %d resizes during the flash; worst %.3f s, median %.3f s" %
              (name, len(delays), ordered[-1], ordered[len(ordered) // 2]))
    finally:
        if app:
            app.terminate()
            app.wait(10)
        if xvfb:
            xvfb.terminate()
            xvfb.wait(10)
        shutil.rmtree(work, ignore_errors=True)


ENV = {}

if __name__ == "__main__":
    main()
