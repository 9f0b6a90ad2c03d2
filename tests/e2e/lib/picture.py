#!/usr/bin/env python3
"""Reads the pictures of the end-to-end tests: the program's 640x350 snapshot PNG and raw
RGB screenshots of its window.

  picture.py snap FILE.png X,Y ...         the RGB (hex) of plane pixels of a snapshot
  picture.py shot FILE.rgb W H X,Y ...     the RGB of the window pixel at the centre of
                                           each plane pixel, as the window scales it
  picture.py same FILE.rgb W H SNAP.png [X0-X1,Y0-Y1]
                                           every plane pixel of the snapshot against the
                                           window at its centre; prints the mismatches
                                           outside the given plane rectangle and exits 1
                                           if there are any
  picture.py count FILE.rgb W H RGB X0-X1,Y0-Y1
                                           how many plane pixels of the rectangle the
                                           window shows in colour RGB (hex)
"""
import struct
import sys
import zlib

PLANE_W, PLANE_H = 640, 350


def read_snapshot(path):
    """Decodes an 8-bit indexed PNG: returns (palette as RGB ints, rows of indices)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, palette, header = 8, b"", [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [(body[i] << 16) | (body[i + 1] << 8) | body[i + 2]
                       for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour_type = header[:4]
    if (width, height, depth, colour_type) != (PLANE_W, PLANE_H, 8, 3):
        sys.exit(f"{path}: {width}x{height}, depth {depth}, colour type {colour_type}; "
                 "expected a 640x350 8-bit indexed PNG")
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        prev = line
    return palette, rows


def picture_rect(w, h):
    """The 4:3 picture in a w x h window, as the window backend places it."""
    pw, ph = w, w * 3 // 4
    if ph > h:
        pw, ph = h * 4 // 3, h
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def shot_pixel(shot, w, h, x, y):
    left, top, pw, ph = picture_rect(w, h)
    sx = left + int((x + 0.5) * pw / PLANE_W)
    sy = top + int((y + 0.5) * ph / PLANE_H)
    i = (sy * w + sx) * 3
    return (shot[i] << 16) | (shot[i + 1] << 8) | shot[i + 2]


def points(args):
    return [tuple(int(v) for v in a.split(",")) for a in args]


def main():
    cmd = sys.argv[1]
    if cmd == "snap":
        palette, rows = read_snapshot(sys.argv[2])
        print(" ".join(f"{palette[rows[y][x]]:06X}" for x, y in points(sys.argv[3:])))
    elif cmd == "shot":
        shot, w, h = open(sys.argv[2], "rb").read(), int(sys.argv[3]), int(sys.argv[4])
        print(" ".join(f"{shot_pixel(shot, w, h, x, y):06X}" for x, y in points(sys.argv[5:])))
    elif cmd == "same":
        shot, w, h = open(sys.argv[2], "rb").read(), int(sys.argv[3]), int(sys.argv[4])
        palette, rows = read_snapshot(sys.argv[5])
        skip = lambda x, y: False
        if len(sys.argv) > 6:
            (x0, x1), (y0, y1) = ((int(v) for v in r.split("-")) for r in sys.argv[6].split(","))
            skip = lambda x, y: x0 <= x <= x1 and y0 <= y <= y1
        bad = [(x, y) for y in range(PLANE_H) for x in range(PLANE_W)
               if not skip(x, y) and shot_pixel(shot, w, h, x, y) != palette[rows[y][x]]]
        for x, y in bad[:10]:
            print(f"({x},{y}): window {shot_pixel(shot, w, h, x, y):06X}, "
                  f"snapshot {palette[rows[y][x]]:06X}")
        if bad:
            print(f"{len(bad)} plane pixels differ")
            sys.exit(1)
    elif cmd == "count":
        shot, w, h = open(sys.argv[2], "rb").read(), int(sys.argv[3]), int(sys.argv[4])
        colour = int(sys.argv[5], 16)
        (x0, x1), (y0, y1) = ((int(v) for v in r.split("-")) for r in sys.argv[6].split(","))
        print(sum(shot_pixel(shot, w, h, x, y) == colour
                  for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
