#!/usr/bin/env python3
"""Writes the staff's photos beside this script: small portraits drawn from shapes.

Each photo is a head and shoulders in a darker tone on a background colour of its own, at one
of three shapes (portrait 60 x 80, landscape 96 x 64, square 64 x 64 pixels, 72 pixels an inch),
so that fitting them into the directory's square frames shows each case. PNGs are written by
the standard library; JPEGs through cjpeg (Debian's libjpeg-turbo-progs) from a PPM, at quality
90. The files are the same on every run.
"""

import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# name, width, height, background
PHOTOS = [
    ("ada.png", 60, 80, (70, 130, 180)),
    ("ben.jpg", 96, 64, (46, 139, 87)),
    ("cleo.png", 64, 64, (205, 92, 92)),
    ("dev.jpg", 60, 80, (218, 165, 32)),
    ("eve.png", 96, 64, (106, 90, 205)),
    ("finn.jpg", 64, 64, (0, 139, 139)),
]


def pixels(width, height, background):
    """Rows of RGB triples: a head (a circle) over shoulders (a half ellipse), both darker."""
    figure = tuple(c // 3 for c in background)
    cx, head_y, head_r = width / 2, height * 0.38, min(width, height) * 0.2
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            in_head = (px - cx) ** 2 + (py - head_y) ** 2 <= head_r**2
            sx, sy = (px - cx) / (min(width, height) * 0.42), (py - height) / (height * 0.32)
            in_shoulders = py > height * 0.68 and sx * sx + sy * sy <= 1
            row.append(figure if in_head or in_shoulders else background)
        rows.append(row)
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(c for rgb in row for c in rgb) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def write_jpeg(path, rows):
    ppm = f"P6 {len(rows[0])} {len(rows)} 255\n".encode() + b"".join(
        bytes(c for rgb in row for c in rgb) for row in rows
    )
    jpeg = subprocess.run(["cjpeg", "-quality", "90"], input=ppm, capture_output=True, check=True).stdout
    with open(path, "wb") as out:
        out.write(jpeg)


def main():
    for name, width, height, background in PHOTOS:
        path = os.path.join(HERE, name)
        rows = pixels(width, height, background)
        (write_png if name.endswith(".png") else write_jpeg)(path, rows)


if __name__ == "__main__":
    main()
