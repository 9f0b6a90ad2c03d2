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
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

PLANE_W, PLANE_H = 640, 350


def main():
    split = sys.argv.index("--")
    want = int(sys.argv[1], 16)
    points = [tuple(int(v) for v in p.split(",")) for p in sys.argv[2:split]]
    command = sys.argv[split + 1:]

    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    # A window that is not viewable yet makes XGetImage fail: ignore the error, look again.
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    ignore = handler_type(lambda display, event: 0)
    x11.XSetErrorHandler(ignore)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")

    null = open(os.devnull, "r+b")
    t0 = time.monotonic()
    proc = subprocess.Popen(command, stdin=null, stdout=null)
    try:
        # A window found can be gone a moment later (a window replaced by another while it
        # opens): look until one answers with its geometry.
        window = None
        while window is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                   capture_output=True, text=True).stdout.split()
            if found:
                size = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                                      capture_output=True, text=True).stdout
                geometry = dict(line.split("=") for line in size.split())
                if "WIDTH" in geometry:
                    window = int(found[0])
                    mapped = time.monotonic() - t0
            elif proc.poll() is not None:
                sys.exit("the program ended before its window appeared")
            if window is None and time.monotonic() - t0 > 10:
                sys.exit("no window after 10 s")
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        spots = [(int((x + 0.5) * width / PLANE_W), int((y + 0.5) * height / PLANE_H))
                 for x, y in points]

        looks = 0
        while True:
            looks += 1
            ok = True
            for wx, wy in spots:
                image = x11.XGetImage(display, window, wx, wy, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
                if not image:
                    ok = False
                    break
                pixel = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
                x11.XDestroyImage(image)
                if pixel != want:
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
