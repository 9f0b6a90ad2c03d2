#include "backends/sdl/event_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "backends/sdl/display_watch.h"

namespace pw::sdl {

EventWait::EventWait() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

EventWait::~EventWait() {
  if (wake_ >= 0) close(wake_);
}

void wakeEventWait(int wakeFd) {
  if (wakeFd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
}

bool EventWait::wait(SDL_Event& event, int timeoutMs, const DisplayWatch& display) {
  const int connection = display.connection();
  if (!display.broken() && (connection < 0 || wake_ < 0))
    return (timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0;
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // Takes what the connection has already brought (and a SIGTERM's quit event) first.
    if (SDL_PollEvent(&event)) return true;
    // Nothing comes any more: the caller sees the loss it was told of.
    if (display.broken()) return false;
    display.flush();
    int left = -1;
    if (timeoutMs >= 0) {
      const Uint64 now = SDL_GetTicks64();
      if (now >= deadline) return false;
      left = static_cast<int>(deadline - now);
    }
    pollfd fds[2] = {{connection, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(fds, 2, left) > 0 && (fds[1].revents & POLLIN) != 0) {
      uint64_t count;
      [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
    }
  }
}

}  // namespace pw::sdl
