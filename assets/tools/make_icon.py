#!/usr/bin/env python3
"""Draws the window icon, assets/icon.png: a stylised double helix, one strand
pink and one teal, with rungs between them, on a dark rounded square.

Standard library only (zlib and struct write the PNG). Each pixel is sampled
4 x 4 times for smooth edges. Run from anywhere:
    python3 assets/tools/make_icon.py
"""
import math
import os
import struct
import zlib

SIZE = 256
SUB = 4  # samples per pixel side

BACKGROUND = (0x1D, 0x1C, 0x25)
BORDER = (0x30, 0x2E, 0x3B)
PINK = (0xFF, 0x5C, 0x93)
TEAL = (0x3D, 0xD6, 0x9B)
RUNG = (0xE8, 0xE6, 0xEF)

CORNER = 48.0      # radius of the square's corners
MARGIN = 8.0       # transparent border around the square
AMPLITUDE = 62.0   # half the helix's width
TURNS = 1.75       # turns from top to bottom
TOP, BOTTOM = 34.0, 222.0
STRAND = 9.0       # half the strand width
RUNG_HALF = 3.2    # half the rung width
RUNGS = 11


def inside_rounded_square(x, y, inset=0.0):
    lo, hi = MARGIN + inset, SIZE - MARGIN - inset
    r = CORNER - inset
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def phase(y):
    return 2.0 * math.pi * TURNS * (y - TOP) / (BOTTOM - TOP)


def strand_x(y, offset):
    return SIZE / 2 + AMPLITUDE * math.sin(phase(y) + offset)


def strand_depth(y, offset):
    # cos > 0: the strand is in front at this height.
    return math.cos(phase(y) + offset)


def near_strand(x, y, offset):
    if y < TOP - STRAND or y > BOTTOM + STRAND:
        return False
    yc = min(max(y, TOP), BOTTOM)
    # Distance to the curve, measured across its slope.
    dx = x - strand_x(yc, offset)
    slope = AMPLITUDE * math.cos(phase(yc) + offset) * 2 * math.pi * TURNS / (BOTTOM - TOP)
    dist = abs(dx) / math.sqrt(1 + slope * slope)
    if y != yc:
        dist = math.hypot(dist, y - yc)
    return dist <= STRAND


RUNG_YS = [TOP + (BOTTOM - TOP) * (i + 0.5) / RUNGS for i in range(RUNGS)]


def on_rung(x, y):
    for ry in RUNG_YS:
        if abs(y - ry) <= RUNG_HALF:
            a, b = strand_x(ry, 0.0), strand_x(ry, math.pi)
            if min(a, b) + 4 <= x <= max(a, b) - 4:
                return True
    return False


def sample(x, y):
    """Colour with alpha (0..1) at one point, painted back to front."""
    if not inside_rounded_square(x, y):
        return (0, 0, 0), 0.0
    colour = BACKGROUND if inside_rounded_square(x, y, 3.0) else BORDER
    strands = [(0.0, PINK), (math.pi, TEAL)]
    # The strand behind first, then the rungs, then the strand in front.
    strands.sort(key=lambda s: strand_depth(y, s[0]))
    back, front = strands
    if near_strand(x, y, back[0]):
        colour = tuple(int(c * 0.72 + b * 0.28) for c, b in zip(back[1], BACKGROUND))
    if on_rung(x, y):
        colour = RUNG
    if near_strand(x, y, front[0]):
        colour = front[1]
    return colour, 1.0


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUB):
                for sx in range(SUB):
                    (cr, cg, cb), ca = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            n = SUB * SUB
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(raw):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icon.png")
    with open(out, "wb") as f:
        f.write(png(render()))


if __name__ == "__main__":
    main()
