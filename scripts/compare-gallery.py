#!/usr/bin/env python3
"""Compares two folders of kit gallery screenshots (the PNGs tst_kit_gallery saves under
build/tests/gallery) and says whether each pair shows the same picture: pixels may differ
only as antialiased edges do, a little and in few places.

    python3 scripts/compare-gallery.py BEFORE_DIR AFTER_DIR

Exits 1 when a picture changed beyond that noise or is missing on one side.
"""
import struct
import sys
import zlib
from pathlib import Path

# A channel may move this much anywhere (edge coverage rounding differently)...
NOISE = 48
# ...and move at all in at most this share of the pixels.
MOVED_SHARE = 0.002


def read_png(path):
    """Returns (width, height, rows of RGBA bytes) of an 8-bit, non-interlaced PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: unsupported PNG layout")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line) if channels == 4 else bytes(
            b for px in range(width) for b in (*line[px * 3:px * 3 + 3], 255)))
        previous = line
    return width, height, rows


def compare(before, after):
    wb, hb, rows_b = read_png(before)
    wa, ha, rows_a = read_png(after)
    if (wb, hb) != (wa, ha):
        return False, f"size {wb}x{hb} became {wa}x{ha}"
    moved, worst = 0, 0
    for row_b, row_a in zip(rows_b, rows_a):
        if row_b == row_a:
            continue
        for px in range(0, len(row_b), 4):
            delta = max(abs(row_b[px + c] - row_a[px + c]) for c in range(4))
            if delta:
                moved += 1
                worst = max(worst, delta)
    share = moved / (wb * hb)
    same = worst <= NOISE and share <= MOVED_SHARE
    return same, f"{moved} pixels moved ({share:.4%}), largest channel change {worst}"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    before, after = Path(sys.argv[1]), Path(sys.argv[2])
    names = sorted({p.name for p in before.glob("*.png")} | {p.name for p in after.glob("*.png")})
    failed = False
    for name in names:
        if not (before / name).exists() or not (after / name).exists():
            print(f"MISSING  {name}")
            failed = True
            continue
        same, detail = compare(before / name, after / name)
        print(f"{'same   ' if same else 'CHANGED'}  {name}: {detail}")
        failed |= not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
