#include "backends/headless/headless_watch.h"

#include <poll.h>

#include <cerrno>

namespace pw {

namespace {

// How often a run looks at the file: often enough for a redraw soon after a save, seldom
// enough to cost nothing next to typing a script.
constexpr auto kLookInterval = std::chrono::milliseconds(5);

}  // namespace

HeadlessWatch::HeadlessWatch(FileWatch& watch) : watch_(watch) {}

bool HeadlessWatch::runCutShort() {
  if (cutShort()) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return false;
  nextLook_ = now + kLookInterval;
  if (!signals_.stoppedNow() && watch_.changed()) changed_ = true;
  return cutShort();
}

bool HeadlessWatch::waitForNextRun() {
  for (;;) {
    if (signals_.stoppedNow()) return false;
    if (changed_ || watch_.changed()) {
      changed_ = false;
      nextLook_ = {};
      return true;
    }
    pollfd fds[2] = {{signals_.fd(), POLLIN, 0}, {watch_.fd(), POLLIN, 0}};
    if (poll(fds, 2, watch_.timeoutMs()) < 0 && errno != EINTR) return false;
  }
}

}  // namespace pw
