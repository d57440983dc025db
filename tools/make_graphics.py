#!/usr/bin/python3
"""Writes the nine wagon pictures of the grid into a folder (normally bin/Graphics).

Each picture stands for a wagon of two classes: its left half has the colour named first in the
file name, its right half the colour named second (for example the first-class yellow and the
second-class green of a 1./2. class coach). The grid stretches the picture over the wagon's cell,
so a picture is exactly the two halves: 100 x 50 pixels, two colours, a 1-bit BMP with a
two-entry palette.

Usage: make_graphics.py OUTPUT_FOLDER
"""

import os
import struct
import sys

WIDTH, HEIGHT = 100, 50

# Screen colours of the wagon classes as the posters show them.
COLOURS = {
    "Yellow": (255, 221, 0),   # first class
    "Green": (0, 155, 70),     # second class
    "Red": (215, 25, 32),      # restaurant
    "Grey": (150, 150, 150),   # baggage
}

# File name → (left colour, right colour), in the order the grid loads them.
PICTURES = [
    ("Yellow_Green_100x50px.bmp", "Yellow", "Green"),
    ("Green_Yellow_100x50px.bmp", "Green", "Yellow"),
    ("Red_Yellow_100x50px.bmp", "Red", "Yellow"),
    ("Yellow_Red_100x50px.bmp", "Yellow", "Red"),
    ("Grey_Green_100x50px.bmp", "Grey", "Green"),
    ("Green_Grey_100x50px.bmp", "Green", "Grey"),
    ("Red_Green_100x50px.bmp", "Red", "Green"),
    ("Green_Red_100x50px.bmp", "Green", "Red"),
    ("Yellow_Green_Regio_100x50px.bmp", "Yellow", "Green"),
]


def bmp_two_colour(width, height, left, right, split):
    """A 1-bit BMP: palette entry 0 is the left colour (columns < split), entry 1 the right."""
    row_bytes = ((width + 31) // 32) * 4  # rows are padded to whole 32-bit words
    rows = []
    for _ in range(height):  # bottom-up; every row is the same
        bits = bytearray(row_bytes)
        for x in range(split, width):
            bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    pixels = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (left, right))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels),
                       2835, 2835, 2, 2)  # 72 dpi, two palette entries, both important
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def main(argv):
    if len(argv) != 1:
        sys.stderr.write("usage: make_graphics.py OUTPUT_FOLDER\n")
        return 2
    folder = argv[0]
    os.makedirs(folder, exist_ok=True)
    for name, left, right in PICTURES:
        data = bmp_two_colour(WIDTH, HEIGHT, COLOURS[left], COLOURS[right], WIDTH // 2)
        path = os.path.join(folder, name)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
