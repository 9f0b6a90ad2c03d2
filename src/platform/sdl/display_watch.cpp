#include "platform/sdl/display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace pw::sdl {

namespace {

// Xlib calls this first on a fatal connection error; its default prints a message.
int quietIoError(Display*) { return 0; }

}  // namespace

void DisplayWatch::watch(SDL_Window* window, std::function<void()> lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  lost_ = std::move(lost);
  XSetIOErrorHandler(quietIoError);
  XSetIOErrorExitHandler(
      info.info.x11.display,
      [](Display*, void* self) { static_cast<DisplayWatch*>(self)->lost_(); }, this);
}

}  // namespace pw::sdl
