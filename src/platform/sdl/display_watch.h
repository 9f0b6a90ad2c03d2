#pragma once
// DisplayWatch: a window destroyed from outside (xkill, the X server going away) breaks the
// connection to the display, and Xlib's own answer is a message and exit(1). The watch asks
// Xlib to call back instead and carry on; the connection is dead from then on. A window
// that another client destroys leaves the connection up; the watch tells that event apart,
// and keeps Xlib from exiting on the requests that then fail. Kept apart
// from the rest of the backend because Xlib's header defines macros (Status, None, Bool)
// that clash with ordinary names.

#include <SDL.h>

#include <functional>

namespace pw::sdl {

class DisplayWatch {
 public:
  DisplayWatch() = default;
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  // Keeps Xlib from exiting when a request fails, as requests about a window that has gone
  // do. Call it before SDL's video part starts.
  static void quietFailedRequests();

  // Calls `lost` when the connection of `window`'s display breaks. Does nothing when the
  // window is not on X11 (Wayland, the offscreen driver). The watch must outlive the
  // display connection (SDL closes it when its video part quits).
  void watch(SDL_Window* window, std::function<void()> lost);
  // True for the X event that says another client destroyed the watched window: the
  // connection stays, but the window is gone, as if it had been closed.
  bool windowDestroyed(const SDL_Event& event) const;

 private:
  std::function<void()> lost_;
  unsigned long window_ = 0;  // the X window's id (Xlib's Window)
};

}  // namespace pw::sdl
