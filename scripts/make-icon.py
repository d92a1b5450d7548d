#!/usr/bin/env python3
"""Wraps PNG pictures into a Windows .ico file, the form the programs' resources take
their icon in. Windows (since Vista) reads PNG images inside an icon directly, so the
picture needs no converting and no imaging library.

    scripts/make-icon.py OUTPUT.ico INPUT.png [INPUT.png ...]
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ICON_TYPE = 1
# An icon directory entry says 0 for a side of 256 pixels.
LARGEST_SIDE = 256


def png_size(data, path):
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"make-icon: {path} is not a PNG picture")
    width, height = struct.unpack(">II", data[16:24])
    if width > LARGEST_SIDE or height > LARGEST_SIDE:
        sys.exit(f"make-icon: {path} is {width}x{height}, an icon holds at most 256x256")
    return width, height


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    output, inputs = sys.argv[1], sys.argv[2:]
    images = []
    for path in inputs:
        with open(path, "rb") as file:
            data = file.read()
        images.append((png_size(data, path), data))
    header = struct.pack("<HHH", 0, ICON_TYPE, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for (width, height), data in images:
        entries += struct.pack("<BBBBHHII", width % LARGEST_SIDE, height % LARGEST_SIDE, 0, 0,
                               1, 32, len(data), offset)
        offset += len(data)
    with open(output, "wb") as file:
        file.write(header + entries + b"".join(data for _, data in images))


if __name__ == "__main__":
    main()
