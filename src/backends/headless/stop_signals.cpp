#include "backends/headless/stop_signals.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace pw {

namespace {

// How often a wait looks at the signals: soon enough for a signal to end the run at once,
// seldom enough to cost nothing next to typing a script.
constexpr auto kLookInterval = std::chrono::milliseconds(5);

sigset_t notIgnored(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : signals) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal);
  }
  return set;
}

}  // namespace

StopSignals::StopSignals(std::initializer_list<int> signals) : blocked_(notIgnored(signals)) {
  if (sigprocmask(SIG_BLOCK, &blocked_, nullptr) == 0)
    fd_ = signalfd(-1, &blocked_, SFD_NONBLOCK | SFD_CLOEXEC);
}

StopSignals::~StopSignals() {
  if (fd_ >= 0) close(fd_);
  sigprocmask(SIG_UNBLOCK, &blocked_, nullptr);
}

bool StopSignals::stoppedNow() {
  signalfd_siginfo info;
  while (signal_ == 0 && fd_ >= 0 &&
         read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    signal_ = static_cast<int>(info.ssi_signo);
  return signal_ != 0;
}

bool StopSignals::stopped() {
  if (signal_ != 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return false;
  nextLook_ = now + kLookInterval;
  return stoppedNow();
}

bool StopSignals::awaitReadable(int fd) {
  for (;;) {
    if (stoppedNow()) return false;
    pollfd fds[2] = {{fd, POLLIN, 0}, {fd_, POLLIN, 0}};
    const int ready = poll(fds, fd_ >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) return true;                // the read then says what is wrong
    if (ready > 0 && fds[0].revents != 0) return !stoppedNow();  // a signal comes first
  }
}

void StopSignals::endProcessBySignal() {
  if (signal_ == 0) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_);
  raise(signal_);  // blocked: waits until the mask lets it through
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace pw
