#!/usr/bin/env python3
"""Launches the program in its window and times, from the launch, when the window is
mapped and when the window first shows a given colour at given plane pixels. The window
is found with xdotool; its pixels are then read one at a time straight from the X server
(XGetImage through libX11), about a millisecond a look, so the figure is far finer than
whole-window captures allow.

  frame_watch.py RGB X,Y [X,Y ...] -- PROGRAM [ARGS...]

Prints "MAPPED_MS SHOWN_MS LOOKS" (LOOKS: how many times the pixels were read). The
window must show the whole 640x350 plane as a 4:3 picture filling it (the program's
default window); stdin and stdout of the program are the null device.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_window import X11Window  # noqa: E402


def main():
    split = sys.argv.index("--")
    want = int(sys.argv[1], 16)
    points = [tuple(int(v) for v in p.split(",")) for p in sys.argv[2:split]]
    command = sys.argv[split + 1:]

    window = X11Window()
    null = open(os.devnull, "r+b")
    t0 = time.monotonic()
    proc = subprocess.Popen(command, stdin=null, stdout=null)
    try:
        mapped = window.find(proc, t0)
        spots = [window.spot(x, y) for x, y in points]

        looks = 0
        while True:
            looks += 1
            ok = True
            for wx, wy in spots:
                if window.pixel(wx, wy) != want:
                    ok = False
                    break
            if ok:
                break
            if time.monotonic() - t0 > 10:
                sys.exit("the colours did not appear within 10 s")
            time.sleep(0.0005)
        shown = time.monotonic() - t0
        print(f"{mapped * 1000:.1f} {shown * 1000:.1f} {looks}")
    finally:
        proc.terminate()
        proc.wait()


if __name__ == "__main__":
    main()
