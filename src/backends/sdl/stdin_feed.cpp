#include "backends/sdl/stdin_feed.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "backends/sdl/event_wait.h"

namespace pw::sdl {

namespace {

constexpr std::size_t kQueueLimit = 1 << 20;  // the thread pauses while this much waits

ssize_t readSome(uint8_t* buffer, std::size_t size) {
  ssize_t n;
  do n = read(STDIN_FILENO, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

struct StdinFeed::Shared {
  std::mutex mutex;
  std::condition_variable drained;
  std::deque<uint8_t> bytes;
  bool ended = false;
  int error = 0;             // the errno of the read that failed, or 0
  bool closed = false;       // the feed is gone: push no more events
  bool wakePending = false;  // a wake event is queued and not yet answered
  uint32_t wakeEvent = 0;
  int wakeFd = -1;

  // REQUIRES: mutex held. SDL's queue is safe to push to from any thread.
  void wake() {
    if (closed || wakePending) return;
    SDL_Event event{};
    event.type = wakeEvent;
    if (SDL_PushEvent(&event) != 1) return;
    wakePending = true;
    wakeEventWait(wakeFd);
  }
};

StdinFeed::StdinFeed(uint32_t wakeEvent, int wakeFd) {
  struct stat st {};
  direct_ = fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
  if (direct_) return;
  shared_ = std::make_shared<Shared>();
  shared_->wakeEvent = wakeEvent;
  shared_->wakeFd = wakeFd;
  std::thread([shared = shared_] {
    uint8_t chunk[4096];
    for (;;) {
      const ssize_t n = readSome(chunk, sizeof chunk);
      std::unique_lock lock(shared->mutex);
      if (n <= 0) {
        shared->ended = true;  // a read error ends the input like its end
        if (n < 0) shared->error = errno;
        shared->wake();
        return;
      }
      shared->bytes.insert(shared->bytes.end(), chunk, chunk + n);
      shared->wake();
      shared->drained.wait(lock,
                           [&] { return shared->closed || shared->bytes.size() < kQueueLimit; });
      if (shared->closed) return;
    }
  }).detach();
}

StdinFeed::~StdinFeed() {
  if (!shared_) return;
  std::lock_guard lock(shared_->mutex);
  shared_->closed = true;
  shared_->drained.notify_all();
}

StdinFeed::Status StdinFeed::next(uint8_t& byte) {
  if (direct_) {
    if (next_ == end_) {
      if (ended_) return Status::kEnd;
      const ssize_t n = readSome(buffer_, sizeof buffer_);
      if (n <= 0) {
        ended_ = true;
        if (n < 0) error_ = errno;
        return Status::kEnd;
      }
      next_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    byte = buffer_[next_++];
    return Status::kByte;
  }
  std::lock_guard lock(shared_->mutex);
  shared_->wakePending = false;
  if (!shared_->bytes.empty()) {
    byte = shared_->bytes.front();
    shared_->bytes.pop_front();
    if (shared_->bytes.size() + 1 == kQueueLimit) shared_->drained.notify_all();
    return Status::kByte;
  }
  return shared_->ended ? Status::kEnd : Status::kNothingYet;
}

int StdinFeed::error() const {
  if (direct_) return error_;
  std::lock_guard lock(shared_->mutex);
  return shared_->error;
}

}  // namespace pw::sdl
