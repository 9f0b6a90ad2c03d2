#pragma once
// EventWait: the backend's wait for the next SDL event on an X11 window. SDL's own wait
// wakes itself, when an event is pushed meanwhile, through a second connection to the
// display that SDL opens for that alone; a push while the server is going away breaks
// that connection too, and Xlib ends the process with status 1 there, since nothing but
// SDL can reach that connection to ask otherwise. This wait polls the window's connection
// and a wake descriptor instead, and takes the events with SDL_PollEvent, so SDL never
// writes to its second connection. The helper threads write to the wake descriptor after
// each event they push. Without a watched X11 window it is SDL's own wait.

#include <SDL.h>

namespace pw::sdl {

class DisplayWatch;

class EventWait {
 public:
  EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;
  ~EventWait();

  // Written to (any 8 bytes, eventfd style) from any thread to end a wait.
  int wakeFd() const { return wake_; }

  // The next event, as SDL_WaitEventTimeout (timeoutMs -1: no limit); false when the time
  // ran out, or at once when the display's connection has broken.
  bool wait(SDL_Event& event, int timeoutMs, const DisplayWatch& display);

 private:
  int wake_ = -1;
};

// Ends a wait of `wakeFd` (an EventWait's); -1 does nothing. Safe from any thread.
void wakeEventWait(int wakeFd);

}  // namespace pw::sdl
