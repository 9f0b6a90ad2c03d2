#include "backends/stop_signals.h"

#include <csignal>
#include <cstdlib>

namespace pw {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The instance the handler reports to: the only state a signal handler can reach.
std::atomic<StopSignals*> current{nullptr};

static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<StopSignals*>::is_always_lock_free, "read from a signal handler");

}  // namespace

StopSignals::StopSignals() {
  current.store(this);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction old {};
    if (sigaction(kStopSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &StopSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read ends, and the stop is seen
    installed_[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    if (installed_[i]) std::signal(kStopSignals[i], SIG_DFL);
  current.store(nullptr);
}

void StopSignals::onSignal(int signal) {
  if (StopSignals* stop = current.load()) {
    int none = 0;
    stop->received_.compare_exchange_strong(none, signal);  // the first one counts
  }
}

void StopSignals::endByReceivedSignal() const {
  const int signal = received();
  std::signal(signal, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);  // not reached: the default action of these signals ends the process
}

}  // namespace pw
