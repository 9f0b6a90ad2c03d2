#pragma once
// DisplayWatch: a window destroyed from outside (xkill, the X server going away) breaks the
// connection to the display, and Xlib's own answer is a message and exit(1). The watch asks
// Xlib to call back instead and carry on; the connection is dead from then on. A window
// that another client destroys leaves the connection up; the watch tells that event apart,
// and keeps Xlib from exiting on the requests that then fail. Kept apart
// from the rest of the backend because Xlib's header defines macros (Status, None, Bool)
// that clash with ordinary names.

#include <SDL.h>

#include <csetjmp>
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
  // From now on `window` (on the watched display) destroyed by another client is told
  // apart (windowDestroyed).
  void watchWindow(SDL_Window* window);
  // True for the X event that says another client destroyed the watched window: the
  // connection stays, but the window is gone, as if it had been closed.
  bool windowDestroyed(const SDL_Event& event) const;
  // The watch ends: the window and its display are going (the broken flag stays).
  void forget();

  // The watched display's connection (its file descriptor), -1 when none is watched.
  int connection() const;
  // The connection broke since the watch began.
  bool broken() const { return broken_; }
  // Sends the requests Xlib holds back for the connection.
  void flush() const;

  // Runs `run(context)`: showing the window, or its end and that of SDL's video part. Some
  // of Xlib's waits for an event go round for ever, at full speed, once the connection has
  // broken (showing a window waits for its MapNotify, hiding it for its UnmapNotify), and
  // the server may go away at any moment. So when the connection breaks inside `run`, the
  // watch leaves Xlib at once and comes back here, and this returns false: the connection
  // is dead, and nothing may touch X any more (Xlib still holds its display lock). `lost`
  // is not called then: the caller decides. `run` must leave no C++ object with a
  // destructor on the stack between here and SDL.
  bool runSafely(void (*run)(void*), void* context);

 private:
  static void connectionBroke(DisplayWatch& watch);

  std::function<void()> lost_;
  void* display_ = nullptr;   // the watched connection (Xlib's Display*)
  unsigned long window_ = 0;  // the X window's id (Xlib's Window)
  bool broken_ = false;
  bool runningSafely_ = false;
  std::jmp_buf safeExit_{};
};

}  // namespace pw::sdl
