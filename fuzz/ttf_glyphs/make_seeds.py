#!/usr/bin/env python3
"""Writes the seed fonts of fuzz_ttf_glyphs: a small TrueType font (a
triangle 'A' and a curved 'O') and copies with a damaged glyph table.
Run from this folder: python3 make_seeds.py ../corpus/fuzz_ttf_glyphs"""
import struct
import sys


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def simple_glyph(contours):
    """contours: lists of (x, y, on_curve)."""
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    out += bytes(1 if p[2] else 0 for p in points)  # flags: 16-bit deltas
    x = y = 0
    for p in points:
        out += struct.pack(">h", p[0] - x)
        x = p[0]
    for p in points:
        out += struct.pack(">h", p[1] - y)
        y = p[1]
    return out + b"\0" * (-len(out) % 4)


def font(glyf_damage=None, loca_damage=None):
    glyphs = [
        b"",  # .notdef
        simple_glyph([[(100, 0, 1), (700, 0, 1), (400, 1400, 1)], [(300, 300, 1), (400, 700, 1), (500, 300, 1)]]),
        simple_glyph([[(600, 0, 1), (1100, 0, 0), (1100, 700, 1), (1100, 1400, 0), (600, 1400, 1),
                       (100, 1400, 0), (100, 700, 1), (100, 0, 0)]]),
    ]
    glyf = b"".join(glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = b"".join(struct.pack(">I", o) for o in offsets)
    if glyf_damage:
        glyf = glyf_damage(glyf)
    if loca_damage:
        loca = loca_damage(loca)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 2048, 0, 0,
                       0, 0, 1200, 1400, 0, 8, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 1800, -400, 0, 1300, 0, 0, 1200, 1, 0, 0,
                       0, 0, 0, 0, 0, len(glyphs))
    hmtx = b"".join(struct.pack(">Hh", 1300, 0) for _ in glyphs)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    # cmap format 4: 'A' -> 1, 'O' -> 2, the closing segment.
    segs = [(0x41, 0x41, 1 - 0x41), (0x4F, 0x4F, 2 - 0x4F), (0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, 4, 1, 2 * n - 4)
    sub += b"".join(struct.pack(">H", s[1]) for s in segs) + b"\0\0"
    sub += b"".join(struct.pack(">H", s[0]) for s in segs)
    sub += b"".join(struct.pack(">h", s[2]) for s in segs)
    sub += b"\0\0" * n
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    name = struct.pack(">HHH", 0, 0, 6)
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
              b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128)
    offset = 12 + 16 * len(tags)
    body = b""
    for t in tags:
        data = tables[t]
        out += t + struct.pack(">III", checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def main(folder):
    seeds = {
        "seed_two_glyphs.ttf": font(),
        "seed_loca_past_glyf.ttf": font(loca_damage=lambda l: l[:8] + struct.pack(">I", 0x7FFFFFF0) + l[12:]),
        "seed_loca_backwards.ttf": font(loca_damage=lambda l: l[:4] + l[8:12] + l[4:8] + l[12:]),
        "seed_glyf_ff.ttf": font(glyf_damage=lambda g: b"\xff" * len(g)),
        "seed_glyf_zero.ttf": font(glyf_damage=lambda g: b"\0" * len(g)),
    }
    for name, data in seeds.items():
        with open(folder + "/" + name, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
