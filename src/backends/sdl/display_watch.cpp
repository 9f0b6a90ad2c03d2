#include "backends/sdl/display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace pw::sdl {

namespace {

// Xlib calls this first on a fatal connection error; its default prints a message.
int quietIoError(Display*) { return 0; }

// Xlib calls this for a request that failed; its default prints the request and exits with
// status 1. Requests fail here only when the window has gone from under the program (a
// client destroyed it, or it is being torn down while an event is still on its way): what
// the backend sees next decides how the run ends.
int quietProtocolError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void DisplayWatch::quietFailedRequests() {
  // SDL's X11 driver wraps the handler in place when it starts and puts it back when it
  // quits, before it closes its connections: set before the driver starts, it stays in
  // force until the last late error has been read.
  XSetErrorHandler(quietProtocolError);
}

void DisplayWatch::watch(SDL_Window* window, std::function<void()> lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  lost_ = std::move(lost);
  display_ = info.info.x11.display;
  XSetIOErrorHandler(quietIoError);
  XSetIOErrorExitHandler(
      info.info.x11.display,
      [](Display*, void* self) { connectionBroke(*static_cast<DisplayWatch*>(self)); }, this);
}

void DisplayWatch::watchWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (display_ == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  window_ = info.info.x11.window;
  // The X events themselves, to see the window destroyed by another client.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void DisplayWatch::connectionBroke(DisplayWatch& watch) {
  watch.broken_ = true;
  // Returning would leave Xlib to go on with a dead connection, which may never end.
  if (watch.runningSafely_) std::longjmp(watch.safeExit_, 1);
  watch.lost_();
}

bool DisplayWatch::runSafely(void (*run)(void*), void* context) {
  if (setjmp(safeExit_) != 0) {
    runningSafely_ = false;
    return false;
  }
  runningSafely_ = true;
  run(context);
  runningSafely_ = false;
  return true;
}

void DisplayWatch::forget() {
  display_ = nullptr;
  window_ = 0;
}

int DisplayWatch::connection() const {
  return display_ != nullptr ? ConnectionNumber(static_cast<Display*>(display_)) : -1;
}

void DisplayWatch::flush() const {
  if (display_ != nullptr && !broken_) XFlush(static_cast<Display*>(display_));
}

bool DisplayWatch::windowDestroyed(const SDL_Event& event) const {
  if (event.type != SDL_SYSWMEVENT || window_ == 0) return false;
  const SDL_SysWMmsg& message = *event.syswm.msg;
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = message.msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == window_;
}

}  // namespace pw::sdl
