#pragma once
// WatchWake: wakes the window's event wait when a watched file may have news. A helper
// thread polls the watch's descriptor (for at most the time the watch asks) and pushes an
// SDL user event; it then waits to be rearmed, so that the event loop, which alone touches
// the FileWatch, reads the news and says how long the next poll may last.

#include <cstdint>
#include <memory>
#include <thread>

namespace pw::sdl {

class WatchWake {
 public:
  // `fd`: the watch's descriptor (-1: none, only the timeout wakes); `wakeEvent`: the SDL
  // user event type to push. The thread polls at once, for `timeoutMs` (-1: no limit).
  // `wakeFd`: an EventWait's, written to after each wake event (-1: none).
  WatchWake(int fd, uint32_t wakeEvent, int timeoutMs, int wakeFd);
  WatchWake(const WatchWake&) = delete;
  WatchWake& operator=(const WatchWake&) = delete;
  // Stops the thread and waits for it.
  ~WatchWake();

  // After a wake event has been handled: poll again, for at most `timeoutMs`.
  void rearm(int timeoutMs);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace pw::sdl
