#pragma once
// DisplayWatch: a window destroyed from outside (xkill, the X server going away) breaks the
// connection to the display, and Xlib's own answer is a message and exit(1). The watch asks
// Xlib to call back instead and carry on; the connection is dead from then on. Kept apart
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

  // Calls `lost` when the connection of `window`'s display breaks. Does nothing when the
  // window is not on X11 (Wayland, the offscreen driver). The watch must outlive the
  // display connection (SDL closes it when its video part quits).
  void watch(SDL_Window* window, std::function<void()> lost);

 private:
  std::function<void()> lost_;
};

}  // namespace pw::sdl
