#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's pointer and icon images: HAND-M.CUR, drag.ico, quorvane.png.

Run once by hand when the artwork changes; the results are committed."""
import struct
import zlib

HAND = """
.....XX.........
....X..X........
....X..X........
....X..X........
....X..X........
....X..XXX......
....X..X..XXX...
....X..X..X..XX.
.XX.X..X..X..X.X
X..XX........X.X
X...X..........X
.X.............X
..X............X
..X...........X.
...X..........X.
...X.........X..
....X........X..
....X........X..
.....XXXXXXXX...
"""

DRAG = """
X...............
XX..............
X.X.............
X..X............
X...X...........
X....X..........
X.....X.........
X......X........
X.......X.......
X....XXXXX......
X..X.X..........
X.X..X..........
XX....X.........
X.....X.........
.......X.XXXXXXX
.......X.X.....X
.........X.XXX.X
.........X.....X
.........X.XXX.X
.........X.....X
.........XXXXXXX
"""


def art_pixels(art, size=32):
    """Outline 'X' black, inside filled white (flood from the outside stays clear)."""
    rows = [r for r in art.strip("\n").split("\n")]
    grid = [[None] * size for _ in range(size)]
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "X":
                grid[y][x] = (0, 0, 0, 255)
    # Flood the outside; what is neither outline nor outside is the white inside.
    outside = [[False] * size for _ in range(size)]
    stack = [(0, size - 1), (size - 1, size - 1), (size - 1, 0)]
    while stack:
        x, y = stack.pop()
        if not (0 <= x < size and 0 <= y < size) or outside[y][x] or grid[y][x]:
            continue
        outside[y][x] = True
        stack += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for y in range(size):
        for x in range(size):
            if grid[y][x] is None:
                grid[y][x] = (0, 0, 0, 0) if outside[y][x] else (255, 255, 255, 255)
    return grid


def ico(grid, cursor=False, hotspot=(0, 0)):
    size = len(grid)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(grid) for (r, g, b, a) in row)
    and_row = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(grid):
        bits = bytearray(and_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    data = header + xor + bytes(mask)
    planes, bits = (hotspot if cursor else (1, 32))
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, planes, bits, len(data), 6 + 16)
    return struct.pack("<HHH", 0, 2 if cursor else 1, 1) + entry + data


def png(pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size=128):
    """Three spreadsheet pages fanned into one: a green tile with stacked sheets."""
    green, dark, white, line = (33, 128, 76, 255), (20, 92, 54, 255), (255, 255, 255, 255), (
        170, 205, 185, 255)
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = size // 8
    for y in range(size):
        for x in range(size):
            cx = min(max(x, r), size - 1 - r)
            cy = min(max(y, r), size - 1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x] = green
    s = size / 128
    for i, (ox, oy) in enumerate([(22, 18), (30, 30), (38, 42)]):
        x0, y0, x1, y1 = int(ox * s), int(oy * s), int((ox + 66) * s), int((oy + 64) * s)
        for y in range(y0, y1):
            for x in range(x0, x1):
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                grid = (x - x0) % int(16 * s) == 0 or (y - y0) % int(12 * s) == 0
                px[y][x] = dark if edge else (line if grid and i == 2 else white)
    # A bold arrow down into the last sheet.
    for y in range(int(86 * s), int(112 * s)):
        half = int(14 * s) - (y - int(100 * s)) if y >= int(100 * s) else int(5 * s)
        for x in range(int(71 * s) - half, int(71 * s) + half + 1):
            px[y][x] = (250, 200, 40, 255)
    return px


if __name__ == "__main__":
    open("HAND-M.CUR", "wb").write(ico(art_pixels(HAND), cursor=True, hotspot=(5, 0)))
    open("drag.ico", "wb").write(ico(art_pixels(DRAG)))
    open("quorvane.png", "wb").write(png(icon()))
