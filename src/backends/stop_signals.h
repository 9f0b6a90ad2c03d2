#pragma once
// StopSignals: how a headless run stops on SIGINT, SIGTERM and SIGHUP (Ctrl+C in its
// terminal, kill, a closed terminal). A headless run is a batch job whose picture counts
// only when it is whole, so it stops as make stops: the run ends at its next wait, no
// snapshot is written (a picture cut short would replace a whole one), the record keeps
// every line read, standard output is written out, and the program then ends by that same
// signal, so that whoever started it sees it was stopped (a shell shows status 130, 143 or
// 129) and a script around it stops too. Nothing is left half-written by these signals: a
// write in progress is finished, never cut off.
//
// (The window is a session of the user's: SDL turns SIGINT and SIGTERM into the close
// button, so they end it as closing it does, its snapshot written.)
//
// A signal that the program was started with ignored (nohup, a background job) stays
// ignored. One instance at a time, made by app/main.cpp before the run and handed to the
// backend, which asks stopRequested() when it waits. The handler reaches it through the
// one pointer a signal handler can reach (it gets no context).

#include <atomic>

namespace pw {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked the run to stop, or 0. A blocking read of standard input ends
  // early with EINTR when one comes, since the handlers do not restart it.
  int received() const { return received_.load(std::memory_order_relaxed); }
  bool stopRequested() const { return received() != 0; }

  // Ends the process by the signal received, as it would have ended without a handler.
  [[noreturn]] void endByReceivedSignal() const;

 private:
  static void onSignal(int signal);

  std::atomic<int> received_{0};
  bool installed_[3] = {};
};

}  // namespace pw
