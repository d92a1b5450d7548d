#!/usr/bin/env python3
"""Writes the two demonstration firmware files in examples/.

dormex-demo.hex  I2C target: vector table, code and a constant table low in the
                 flash, with untouched pages between code and constants.
velkan-demo.hex  LIN target: the same kind of image placed at 0x80000 by an
                 extended segment address record, with its own word at offset
                 0x14 and gaps between its parts.

The output is the same on every run: the bytes come from a fixed generator.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
RECORD_BYTES = 16


def record(kind, address, data):
    body = bytes([len(data), (address >> 8) & 0xFF, address & 0xFF, kind]) + bytes(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper()


class Generator:
    """A small linear congruential generator: reproducible, plausible-looking bytes."""

    def __init__(self, seed):
        self.state = seed

    def byte(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) & 0xFF


def vector_table(entries, code_start):
    """Initial stack pointer, then Thumb entry points into the code."""
    words = [0x00002000] + [(code_start + 8 * i) | 1 for i in range(entries - 1)]
    return b"".join(w.to_bytes(4, "little") for w in words)


def code(length, seed):
    gen = Generator(seed)
    out = bytearray()
    while len(out) < length:
        # Thumb-like halfwords: mostly moves, loads, branches.
        opcode = [0x20, 0x68, 0x60, 0xD0, 0x47, 0xB5, 0xBD][gen.byte() % 7]
        out += bytes([gen.byte(), opcode])
    return bytes(out[:length])


def constants(length):
    return bytes((i * 7 + 3) & 0xFF for i in range(length))


def data_records(base, blob):
    return [record(0x00, (base + i) & 0xFFFF, blob[i:i + RECORD_BYTES])
            for i in range(0, len(blob), RECORD_BYTES)]


def write(name, lines):
    path = os.path.join(EXAMPLES, name)
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    print(f"wrote {os.path.normpath(path)}: {len(lines)} lines")


def dormex_demo():
    # Pages 0-11 vector table and code, pages 12-15 untouched, 16-17 constants.
    lines = []
    lines += data_records(0x0000, vector_table(48, 0x0100))
    lines += data_records(0x0100, code(0x1800 - 0x0100, seed=5510))
    lines += data_records(0x2000, constants(0x0400))
    lines.append(":00000001FF")
    return lines


def velkan_demo():
    # Offsets inside the LIN window 0x80000: pages 0-5 code with the image word at
    # 0x14, pages 6-9 untouched, pages 10-11 constants, page 56 a parameter page.
    image = bytearray(vector_table(48, 0x0100))
    image[0x14:0x18] = (0x5AA5C33C).to_bytes(4, "little")
    lines = [record(0x02, 0x0000, bytes([0x80, 0x00]))]  # segment 0x8000: base 0x80000
    lines += data_records(0x0000, bytes(image))
    lines += data_records(0x0100, code(0x0C00 - 0x0100, seed=5512))
    lines += data_records(0x1400, constants(0x0400))
    lines += data_records(0x7000, constants(0x0200)[::-1])
    lines.append(":00000001FF")
    return lines


if __name__ == "__main__":
    os.makedirs(EXAMPLES, exist_ok=True)
    write("dormex-demo.hex", dormex_demo())
    write("velkan-demo.hex", velkan_demo())
