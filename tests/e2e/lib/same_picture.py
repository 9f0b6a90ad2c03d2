#!/usr/bin/env python3
"""Compares the planes of two snapshot PNGs of the program.

  same_picture.py A.png B.png [FIRST_ROW]

Exits 0 when every pixel from FIRST_ROW (default 0) down is the same colour in both;
otherwise prints the first rows that differ and exits 1.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picture  # noqa: E402


def main():
    a, b = sys.argv[1], sys.argv[2]
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    pal_a, rows_a = picture.read_snapshot(a)
    pal_b, rows_b = picture.read_snapshot(b)
    bad = [y for y in range(first, picture.PLANE_H)
           if [pal_a[i] for i in rows_a[y]] != [pal_b[i] for i in rows_b[y]]]
    if bad:
        print(f"{a} and {b} differ in rows {bad[:10]}{' ...' if len(bad) > 10 else ''}")
        sys.exit(1)


main()
