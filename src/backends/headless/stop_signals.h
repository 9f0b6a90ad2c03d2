#pragma once
// StopSignals: SIGINT, SIGTERM and SIGHUP, for a headless run, taken as news instead of
// ending the process at once, so that the run ends on its ordinary path: the waits and the
// reading of standard input look at them, the run is cut short (no snapshot, and the GIF's
// temporary file is removed with it), and once every file is finished the program ends by
// the signal that came, as a batch command does (a shell shows 130, 143 or 129). A signal
// the program was started with ignored (nohup, a background job) stays ignored.
//
// Made before the backend opens and kept until the run's files are done with: the signals
// are blocked meanwhile and read from a signalfd. HeadlessWatch takes SIGINT and SIGTERM
// the same way, to end a series of runs.

#include <signal.h>

#include <chrono>
#include <initializer_list>

namespace pw {

class StopSignals {
 public:
  explicit StopSignals(std::initializer_list<int> signals = {SIGINT, SIGTERM, SIGHUP});
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Unblocks them again; one that came and was not taken is then delivered.
  ~StopSignals();

  // Asked at every wait: looks at the signals every few milliseconds. True once one came.
  bool stopped();
  // The same, looking at once.
  bool stoppedNow();
  // Readable when a signal is waiting to be taken; -1 when none can be.
  int fd() const { return fd_; }
  // Blocks until `fd` can be read or a stop signal comes; true when `fd` can be read, false
  // when a signal came (stopped() is then true).
  bool awaitReadable(int fd);
  // The first signal that came, or 0.
  int signal() const { return signal_; }

  // Ends the program by the signal that came, as it would have ended at once; returns when
  // none came.
  void endProcessBySignal();

 private:
  sigset_t blocked_;
  int fd_ = -1;
  int signal_ = 0;
  std::chrono::steady_clock::time_point nextLook_{};
};

}  // namespace pw
