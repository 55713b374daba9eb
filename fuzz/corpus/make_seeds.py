#!/usr/bin/env python3
"""Writes the hand-made seeds of the structured fuzz inputs (see
fuzz/StoreLayout.h): a store with valid, empty directories; one record of
each kind; many records on high pages; a long point stream; and, for the
read-out, the same stores behind each kind of instrument fault.  Run from
this folder; libFuzzer grows the corpus from here (scripts/fuzz.sh)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack("<H", v)


def header(lat=39916527, lon=116397128, mode=2, area=6670):
    # time, mode, track length, perimeter, area, unit price, total, unit, slope, start lat/lon, sides, straight
    h = bytearray(76)
    h[0:6] = bytes([24, 5, 1, 10, 15, 30])
    h[6] = mode
    struct.pack_into("<IIIH", h, 8, 1234, 3200, area, 5)
    struct.pack_into("<iI", h, 24, 50, 1)
    struct.pack_into("<II", h, 36, lat, lon)
    return bytes(h)


def point(lat=22540691, lon=113980986, system=1):
    p = bytearray(88)
    p[0:6] = bytes([24, 5, 2, 9, 0, 0])
    struct.pack_into("<II", p, 0x0C, lat, lon)
    struct.pack_into("<I", p, 0x2C, system)
    return bytes(p)


def chunk(kind, which, data):
    return bytes([kind]) + u16(which) + u16(len(data)) + data


def layout(areas=(), lines=(), points=(), flags=0, extra=b""):
    """areas/lines: (header page index, stream page index, deltas); points: slot numbers."""
    large = 0xA7

    def count8(n):
        return bytes([n]) if n < 4 else bytes([large, n])

    def deltas(n):
        return u16(n) if n < 32 else u16(large << 8 | n // 64)

    points_field = len(points) if len(points) < 4 else large << 8 | (len(points) + 7) // 8
    out = bytes([flags]) + count8(len(areas)) + count8(len(lines)) + u16(points_field)
    for hp, sp, n in list(areas) + list(lines):
        out += u16(hp) + u16(sp) + deltas(n)
    for s in points:
        out += u16(s)
    for hp, sp, n in list(areas) + list(lines):
        out += chunk(0, hp, header())
        out += chunk(0, sp, bytes((i * 37) & 0xFF for i in range(min(4 * n, 4096))))
    for s in points:
        out += chunk(1, s, point())
    return out + extra


SEEDS = {
    "empty-valid": layout(),
    "one-each": layout(areas=[(10, 11, 3)], lines=[(20, 21, 2)], points=[100]),
    "many-high": layout(areas=[(1400 - i, 1300 - i, i) for i in range(30)],
                        lines=[(900 + i, 950 + i, 64 + i) for i in range(10)],
                        points=[20000 + 7 * i for i in range(50)]),
    "long-stream": layout(areas=[(5, 6, 16000)], lines=[(7, 8, 10000)]),
    "bad-markers": layout(areas=[(10, 11, 3)], flags=7),
    "out-of-range": layout(areas=[(0xF100, 0xFFFF, 100)], points=[0xF123]),
}

os.makedirs(os.path.join(HERE, "decode"), exist_ok=True)
os.makedirs(os.path.join(HERE, "readout"), exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, "decode", name + ".bin"), "wb") as f:
        f.write(data)
    for fault in range(8):
        with open(os.path.join(HERE, "readout", "%s-fault%d.bin" % (name, fault)), "wb") as f:
            f.write(bytes([fault, 3, 5]) + data)
