#!/usr/bin/env python3
"""Draws the toolbar icons (24 x 24 PNG) from simple shapes; run it to regenerate them."""
import math
import struct
import zlib
from pathlib import Path

SIZE = 24
SS = 4  # samples per pixel and axis, for smooth edges
EMERALD = (16, 150, 110)
SLATE = (71, 85, 105)
LIGHT = (226, 232, 240)
AMBER = (217, 160, 40)
WHITE = (255, 255, 255)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def poly(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        return c
    return inside


def line(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= w / 2
    return inside


ICONS = {
    "home": [(poly([(12, 2.5), (22, 11.5), (2, 11.5)]), EMERALD), (rect(5, 11, 19, 21), EMERALD),
             (rect(10, 14, 14, 21), WHITE)],
    "folder": [(poly([(2, 5), (9, 5), (11, 7.5), (22, 7.5), (22, 20), (2, 20)]), AMBER),
               (rect(2, 10, 22, 20), (236, 188, 70))],
    "collect": [(ring(10, 10, 7.5, 2.5), SLATE), (line(15, 15, 21.5, 21.5, 3.5), EMERALD)],
    "batch": [(rect(6, 2, 22, 16), SLATE), (rect(2, 7, 18, 21), EMERALD), (rect(4, 9, 16, 19), WHITE),
              (poly([(5, 18), (9, 12.5), (12, 16), (14, 14), (16, 18)]), EMERALD)],
    "describe": [(rect(4, 2, 20, 22), SLATE), (rect(6, 4, 18, 20), WHITE), (rect(8, 7, 16, 8.5), EMERALD),
                 (rect(8, 11, 16, 12.5), EMERALD), (rect(8, 15, 13, 16.5), EMERALD)],
    "website": [(circle(12, 12, 10), EMERALD), (ring(12, 12, 10, 1.6), SLATE),
                (line(2.5, 12, 21.5, 12, 1.4), WHITE), (line(12, 2.5, 12, 21.5, 1.4), WHITE),
                (ring(12, 12.5, 5.5, 1.4), WHITE)],
    "start": [(circle(12, 12, 10), EMERALD), (poly([(9, 6.5), (18, 12), (9, 17.5)]), WHITE)],
}


def render(shapes):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x, y = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                    colour = None
                    for shape, c in shapes:
                        if shape(x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n:
                row += bytes([round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / SS / SS)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    here = Path(__file__).parent
    for name, shapes in ICONS.items():
        (here / f"{name}.png").write_bytes(png(render(shapes)))
