#!/usr/bin/env python3
"""Times --watch from outside: how long after a save of the watched file the new picture
is there. The file is saved SAVES times, by turns written in place and replaced through a
rename; each version's last line draws a short line in another colour (green or yellow).

  watch_latency.py headless PROGRAM LINES SAVES DIR
      --headless --watch --snapshot: until out.png is the new file (its inode changes,
      since it is renamed into place), then checks that it shows the new colour.
  watch_latency.py window PROGRAM LINES SAVES DIR
      the window (DISPLAY must be set): until the window shows the new colour at the
      line's pixel, read from the X server (XGetImage, about a millisecond a look).

LINES: how many lines the script has (the others draw a little each). Prints one line per
way of saving: "inplace MS MS ..." and "rename MS MS ...", in milliseconds.
"""
import os
import subprocess
import sys
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(TOOLS, "..", "tests", "e2e", "lib"))
sys.path.insert(0, TOOLS)
import picture  # noqa: E402
from x11_window import X11Window  # noqa: E402

COLOURS = [(2, 0x00AA00), (14, 0xFFFF55)]  # (colour index, RGB)
SPOT = (120, 300)  # a pixel of the last line, below every text row a run writes


def script(lines, colour):
    return "u1 d1\n" * (lines - 1) + f"c{colour} bm100,300 r40\n"


def save(path, text, way):
    if way == "inplace":
        with open(path, "w") as f:
            f.write(text)
    else:
        tmp = path + ".tmp"
        with open(tmp, "w") as f:
            f.write(text)
        os.rename(tmp, path)


def snapshot_pixel(path, x, y):
    """The colour index of plane pixel (x, y) of the program's snapshot."""
    _, rows = picture.read_snapshot(path)
    return rows[y][x]


def inode(path):
    try:
        return os.stat(path).st_ino
    except FileNotFoundError:
        return None


def run_headless(app, lines, saves, work):
    path, out = os.path.join(work, "watched.pwk"), os.path.join(work, "out.png")
    save(path, script(lines, COLOURS[0][0]), "inplace")
    null = open(os.devnull, "r+b")
    proc = subprocess.Popen([app, "--headless", "--watch", "--snapshot", out, path],
                            stdin=null, stdout=null)
    times = {"inplace": [], "rename": []}
    try:
        deadline = time.monotonic() + 20
        while inode(out) is None:
            if time.monotonic() > deadline:
                sys.exit("no first snapshot")
            time.sleep(0.001)
        for i in range(saves):
            way = "inplace" if i % 2 == 0 else "rename"
            colour = COLOURS[(i + 1) % 2][0]
            before = inode(out)
            t0 = time.monotonic()
            save(path, script(lines, colour), way)
            while inode(out) == before:
                if time.monotonic() - t0 > 20:
                    sys.exit("the snapshot was not rewritten")
                time.sleep(0.0002)
            times[way].append((time.monotonic() - t0) * 1000)
            # Rewritten once per save: the picture is the new one, not a run cut short.
            time.sleep(0.05)
            got = snapshot_pixel(out, *SPOT)
            if got != colour:
                sys.exit(f"save {i}: the snapshot shows colour {got}, expected {colour}")
    finally:
        proc.terminate()
        proc.wait()
    return times


def run_window(app, lines, saves, work):
    window = X11Window()
    path = os.path.join(work, "watched.pwk")
    save(path, script(lines, COLOURS[0][0]), "inplace")
    null = open(os.devnull, "r+b")
    proc = subprocess.Popen([app, "--watch", path], stdin=null, stdout=null)
    times = {"inplace": [], "rename": []}
    try:
        window.find(proc, time.monotonic(), 20)
        spot = window.spot(*SPOT)

        def wait_for(rgb, t0):
            while window.pixel(*spot) != rgb:
                if time.monotonic() - t0 > 20:
                    sys.exit(f"the window did not show {rgb:06X}")
                time.sleep(0.0005)

        wait_for(COLOURS[0][1], time.monotonic())
        for i in range(saves):
            way = "inplace" if i % 2 == 0 else "rename"
            colour, rgb = COLOURS[(i + 1) % 2]
            t0 = time.monotonic()
            save(path, script(lines, colour), way)
            wait_for(rgb, t0)
            times[way].append((time.monotonic() - t0) * 1000)
            time.sleep(0.05)
    finally:
        proc.terminate()
        proc.wait()
    return times


def main():
    mode, app, lines, saves, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), \
        int(sys.argv[4]), sys.argv[5]
    run = run_headless if mode == "headless" else run_window
    for way, values in run(app, lines, saves, work).items():
        print(way, " ".join(f"{v:.1f}" for v in values))


if __name__ == "__main__":
    main()
