"""The program's window as the measuring tools see it: found with xdotool, its pixels read
one at a time straight from the X server (XGetImage through libX11), about a millisecond a
look. Shared by tools/frame_watch.py and tools/watch_latency.py."""
import ctypes
import ctypes.util
import subprocess
import sys
import time

PLANE_W, PLANE_H = 640, 350


class X11Window:
    def __init__(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        # A window that is not viewable yet makes XGetImage fail: ignore the error, look again.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = handler_type(lambda display, event: 0)
        x11.XSetErrorHandler(self._ignore)
        self._x11 = x11
        self._display = x11.XOpenDisplay(None)
        if not self._display:
            sys.exit("cannot open the display")
        self.window = None
        self.width = self.height = 0

    def find(self, proc, t0, limit=10):
        """Waits for the visible window of process `proc`; returns when it was found, in
        seconds since `t0`. A window found can be gone a moment later (a window replaced by
        another while it opens): looks until one answers with its geometry."""
        while self.window is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                   capture_output=True, text=True).stdout.split()
            if found:
                size = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                                      capture_output=True, text=True).stdout
                geometry = dict(line.split("=") for line in size.split())
                if "WIDTH" in geometry:
                    self.window = int(found[0])
                    self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
                    return time.monotonic() - t0
            elif proc.poll() is not None:
                sys.exit("the program ended before its window appeared")
            if time.monotonic() - t0 > limit:
                sys.exit(f"no window after {limit} s")

    def spot(self, x, y):
        """The window pixel at the centre of plane pixel (x, y), the plane filling the window."""
        return int((x + 0.5) * self.width / PLANE_W), int((y + 0.5) * self.height / PLANE_H)

    def pixel(self, wx, wy):
        """The RGB of window pixel (wx, wy), or None when it cannot be read."""
        image = self._x11.XGetImage(self._display, self.window, wx, wy, 1, 1, 0xFFFFFFFF,
                                    2)  # ZPixmap
        if not image:
            return None
        value = self._x11.XGetPixel(image, 0, 0) & 0xFFFFFF
        self._x11.XDestroyImage(image)
        return value
