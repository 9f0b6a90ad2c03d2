#include "backends/sdl/watch_wake.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "backends/sdl/event_wait.h"

namespace pw::sdl {

struct WatchWake::Shared {
  std::mutex mutex;
  std::condition_variable rearmed;
  bool armed = true;  // the thread is to poll (again)
  bool closed = false;
  int timeoutMs = -1;
  int stop[2] = {-1, -1};  // written to end a poll early when the wake goes
};

WatchWake::WatchWake(int fd, uint32_t wakeEvent, int timeoutMs, int wakeFd)
    : shared_(std::make_shared<Shared>()) {
  shared_->timeoutMs = timeoutMs;
  if (pipe2(shared_->stop, O_CLOEXEC) != 0) shared_->stop[0] = shared_->stop[1] = -1;
  thread_ = std::thread([shared = shared_, fd, wakeEvent, wakeFd] {
    for (;;) {
      int timeout;
      {
        std::unique_lock lock(shared->mutex);
        shared->rearmed.wait(lock, [&] { return shared->armed || shared->closed; });
        if (shared->closed) return;
        shared->armed = false;
        timeout = shared->timeoutMs;
      }
      // Without the stop pipe, a poll without end could never be ended.
      if (shared->stop[0] < 0 && (timeout < 0 || timeout > 100)) timeout = 100;
      pollfd fds[2] = {{fd, POLLIN, 0}, {shared->stop[0], POLLIN, 0}};
      poll(fds, 2, timeout);
      std::lock_guard lock(shared->mutex);
      if (shared->closed) return;
      SDL_Event event{};
      event.type = wakeEvent;
      SDL_PushEvent(&event);  // SDL's queue is safe to push to from any thread
      wakeEventWait(wakeFd);
    }
  });
}

WatchWake::~WatchWake() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
  }
  shared_->rearmed.notify_all();
  if (shared_->stop[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(shared_->stop[1], &byte, 1);
  }
  thread_.join();
  for (int fd : shared_->stop)
    if (fd >= 0) close(fd);
}

void WatchWake::rearm(int timeoutMs) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->armed = true;
    shared_->timeoutMs = timeoutMs;
  }
  shared_->rearmed.notify_all();
}

}  // namespace pw::sdl
