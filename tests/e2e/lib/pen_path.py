#!/usr/bin/env python3
"""Checks a --svg-pen file against the --snapshot of the same run.

  pen_path.py PEN.svg SNAP.png [--exact] [--rendered RGBA]

The file must be a 640x480 picture of the 640x350 screen whose every child is a layer in
the form plotter software reads (a group with inkscape:groupmode="layer", labelled "N name"
for colour N, one layer a colour), each holding one stroked path in the snapshot's colour N.

Each segment of a path, between two end points at pixel centres (x + 0.5, y + 0.5), is
rasterised by the line rule of the drawing engine, written out again here: from the left
end, both ends painted; along the major axis every pixel, the minor coordinate of the k-th
pixel floor(k * m / n + 3/4), an exact diagonal counting as y-major. Every pixel so found
must show the layer's colour in the snapshot, or a colour whose own segments cover that
pixel (a line of another colour drawn across it). A fill or a text painted over a line is
not allowed for: the scripts given are drawn so that none is.

--exact: also every pixel of the drawing area (2,71)-(638,348) that is not colour 0 is
covered by a segment of its colour: the path misses nothing drawn (a script without fills).

--rendered RGBA: the raw 640x350 RGBA bytes of another renderer's drawing of the file
(rsvg-convert), which smooths its strokes of one pixel's width: at least 60% of the pixels
the engine's rule finds for a layer must be painted in its colour with alpha 160 or more
(a stroke through the pixels' centres gives some 70% for steep and shallow lines alike, and
all of them for level and upright ones; half a pixel off, under 30%), and every pixel it
paints nearly opaque (alpha 243 or more) must be on or beside a pixel of a segment of that
colour.

Prints what is wrong and exits 1, or prints the counts and exits 0.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picture  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
INKSCAPE = "{http://www.inkscape.org/namespaces/inkscape}"
NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
         "dark grey", "light blue", "light green", "light cyan", "light red",
         "light magenta", "yellow", "white"]
AREA = (2, 71, 638, 348)


def raster(a, b):
    """The pixels of the segment a-b by the engine's line rule."""
    (x0, y0), (x1, y1) = (a, b) if a[0] <= b[0] else (b, a)
    nx, dy = x1 - x0, y1 - y0
    step, m = (1 if dy >= 0 else -1), abs(dy)
    if dy == 0:
        return [(x, y0) for x in range(x0, x1 + 1)]
    if m < nx:
        return [(x0 + k, y0 + step * ((4 * k * m + 3 * nx) // (4 * nx))) for k in range(nx + 1)]
    return [(x0 + (4 * k * nx + 3 * m) // (4 * m), y0 + step * k) for k in range(m + 1)]


def centre(text, what):
    """A coordinate written as a pixel's centre, back to the pixel."""
    if not re.fullmatch(r"-?\d+\.5", text):
        sys.exit(f"{what}: {text} is not at a pixel's centre")
    return int(text[:-2])


def segments_of(d, what):
    """The segments of path data made of M and L commands with absolute coordinates."""
    tokens = re.findall(r"[ML]|[^\sML]+", d)
    segments, point, i, runs = [], None, 0, 0
    while i < len(tokens):
        command = tokens[i]
        if command not in ("M", "L") or i + 2 >= len(tokens):
            sys.exit(f"{what}: path data '{' '.join(tokens[i:i + 3])}' is not M or L x y")
        x, y = centre(tokens[i + 1], what), centre(tokens[i + 2], what)
        if command == "M":
            runs += 1
            # A move must be followed by a line: a pen lowered onto nothing draws nothing.
            if i + 3 >= len(tokens) or tokens[i + 3] != "L":
                sys.exit(f"{what}: a move to ({x},{y}) with no line after it")
        else:
            if point is None:
                sys.exit(f"{what}: a line before any move")
            segments.append((point, (x, y)))
        point = (x, y)
        i += 3
    return segments, runs


def main():
    args = sys.argv[1:]
    pen, snap = args[0], args[1]
    exact = "--exact" in args
    rendered = args[args.index("--rendered") + 1] if "--rendered" in args else None
    palette, rows = picture.read_snapshot(snap)

    root = ET.parse(pen).getroot()
    if root.tag != SVG + "svg":
        sys.exit(f"{pen}: the root is {root.tag}, not an SVG picture")
    size = (root.get("width"), root.get("height"), root.get("viewBox"))
    if size != ("640", "480", "0 0 640 350"):
        sys.exit(f"{pen}: width, height and viewBox are {size}")
    cover = {}  # colour -> the pixels its segments cover
    counts = []
    for layer in root:
        what = f"{pen}: layer {layer.get(INKSCAPE + 'label')}"
        if layer.tag != SVG + "g" or layer.get(INKSCAPE + "groupmode") != "layer":
            sys.exit(f"{what}: {layer.tag} is not a layer group")
        label = re.fullmatch(r"(\d+) (.+)", layer.get(INKSCAPE + "label") or "")
        if not label or int(label[1]) > 15 or NAMES[int(label[1])] != label[2]:
            sys.exit(f"{what}: not labelled 'N name' with a colour's number and name")
        colour = int(label[1])
        if colour in cover:
            sys.exit(f"{what}: a second layer of colour {colour}")
        paths = list(layer)
        if len(paths) != 1 or paths[0].tag != SVG + "path":
            sys.exit(f"{what}: holds {len(paths)} elements, not one path")
        path = paths[0]
        stroke = f"#{palette[colour]:06X}"
        if path.get("stroke") != stroke or path.get("fill") != "none":
            sys.exit(f"{what}: stroke {path.get('stroke')} fill {path.get('fill')}, "
                     f"expected stroke {stroke} and no fill")
        segments, runs = segments_of(path.get("d"), what)
        cover[colour] = set()
        for a, b in segments:
            for x, y in raster(a, b):
                if not (AREA[0] <= x <= AREA[2] and AREA[1] <= y <= AREA[3]):
                    sys.exit(f"{what}: segment {a}-{b} leaves the drawing area at ({x},{y})")
                cover[colour].add((x, y))
        counts.append(f"{colour}: {len(segments)} segments in {runs} runs")

    wrong = []
    for colour, pixels in cover.items():
        for x, y in sorted(pixels):
            shown = rows[y][x]
            if shown != colour and (x, y) not in cover.get(shown, ()):
                wrong.append(f"colour {colour} at ({x},{y}) shows {shown}")
    if exact:
        for y in range(AREA[1], AREA[3] + 1):
            for x in range(AREA[0], AREA[2] + 1):
                shown = rows[y][x]
                if shown != 0 and (x, y) not in cover.get(shown, ()):
                    wrong.append(f"({x},{y}) shows {shown}, which no segment of it covers")
    if rendered:
        data = open(rendered, "rb").read()
        if len(data) != picture.PLANE_W * picture.PLANE_H * 4:
            sys.exit(f"{rendered}: {len(data)} bytes, not 640x350 RGBA")

        def painted(x, y, alpha):
            """The colour rendered at (x, y) with at least `alpha`, or None."""
            at = (y * picture.PLANE_W + x) * 4
            if data[at + 3] < alpha:
                return None
            return (data[at] << 16) | (data[at + 1] << 8) | data[at + 2]

        for colour, pixels in cover.items():
            hits = sum(painted(x, y, 160) == palette[colour] for x, y in pixels)
            if hits < 0.6 * len(pixels):
                wrong.append(f"the renderer paints {hits} of the {len(pixels)} pixels of "
                             f"colour {colour}")
        near = {}  # rgb -> the pixels on or beside a segment of that colour
        for colour, pixels in cover.items():
            around = near.setdefault(palette[colour], set())
            for x, y in pixels:
                around.update((x + i, y + j) for i in (-1, 0, 1) for j in (-1, 0, 1))
        for y in range(picture.PLANE_H):
            for x in range(picture.PLANE_W):
                rgb = painted(x, y, 243)
                if rgb is not None and (x, y) not in near.get(rgb, ()):
                    wrong.append(f"the renderer paints #{rgb:06X} at ({x},{y}), "
                                 "away from every segment of that colour")
    if wrong:
        print(f"{pen}: {len(wrong)} faults: " + "; ".join(wrong[:8]))
        sys.exit(1)
    print(f"{pen}: " + ", ".join(counts))


main()
