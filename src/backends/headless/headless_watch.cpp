#include "backends/headless/headless_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace pw {

namespace {

// How often a run looks at the file: often enough for a redraw soon after a save, seldom
// enough to cost nothing next to typing a script.
constexpr auto kLookInterval = std::chrono::milliseconds(5);

// SIGINT and SIGTERM, but for one the program was started with ignored (nohup, a
// background job), which stays ignored.
sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal);
  }
  return set;
}

}  // namespace

HeadlessWatch::HeadlessWatch(FileWatch& watch) : watch_(watch), blocked_(stopSignals()) {
  if (sigprocmask(SIG_BLOCK, &blocked_, nullptr) == 0)
    signals_ = signalfd(-1, &blocked_, SFD_NONBLOCK | SFD_CLOEXEC);
}

HeadlessWatch::~HeadlessWatch() {
  if (signals_ >= 0) close(signals_);
  sigprocmask(SIG_UNBLOCK, &blocked_, nullptr);
}

void HeadlessWatch::readSignals() {
  if (signals_ < 0) return;
  signalfd_siginfo info;
  while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) stopped_ = true;
}

bool HeadlessWatch::runCutShort() {
  if (stopped_ || changed_) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return false;
  nextLook_ = now + kLookInterval;
  readSignals();
  if (!stopped_ && watch_.changed()) changed_ = true;
  return stopped_ || changed_;
}

bool HeadlessWatch::waitForNextRun() {
  for (;;) {
    readSignals();
    if (stopped_) return false;
    if (changed_ || watch_.changed()) {
      changed_ = false;
      nextLook_ = {};
      return true;
    }
    pollfd fds[2] = {{signals_, POLLIN, 0}, {watch_.fd(), POLLIN, 0}};
    if (poll(fds, 2, watch_.timeoutMs()) < 0 && errno != EINTR) return false;
  }
}

}  // namespace pw
