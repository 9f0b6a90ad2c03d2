#pragma once
// StdinFeed: standard input for the window backend, read without ever blocking the event
// loop. A regular file is read directly (its reads do not wait); anything else (a pipe,
// a terminal) is read by a helper thread that queues the bytes and wakes the event loop
// with an SDL user event, so the window stays presented and responsive while a slow
// writer takes its time.
//
// The helper thread may sit in read() when the program ends; it holds the queue through a
// shared pointer and is detached, so nothing waits for it and it touches nothing freed.

#include <cstdint>
#include <memory>

namespace pw::sdl {

class StdinFeed {
 public:
  // `wakeEvent` is the SDL user event type pushed when bytes or the end arrive.
  // `wakeFd`: an EventWait's, written to after each wake event (-1: none).
  StdinFeed(uint32_t wakeEvent, int wakeFd);
  StdinFeed(const StdinFeed&) = delete;
  StdinFeed& operator=(const StdinFeed&) = delete;
  ~StdinFeed();

  enum class Status { kByte, kEnd, kNothingYet };
  // The next byte if one is there, the end, or nothing yet (then wait for the wake event).
  // A read error ends the input like its end; `error()` then has its errno.
  Status next(uint8_t& byte);
  // The errno of the read that failed and ended the input, or 0.
  int error() const;

 private:
  struct Shared;
  bool direct_ = false;
  std::shared_ptr<Shared> shared_;
  uint8_t buffer_[4096];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace pw::sdl
