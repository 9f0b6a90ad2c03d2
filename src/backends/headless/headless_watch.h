#pragma once
// HeadlessWatch: --watch without a window. Runs follow one another until SIGINT or SIGTERM
// comes, so those two are blocked and taken from a signalfd instead of ending the process:
// a run in progress ends at its next wait (and writes no snapshot), and the program then
// ends with the status of the last run. A signal the program was started with ignored
// stays ignored. Nothing is left half-written, since a snapshot goes to its name by a
// rename.

#include <signal.h>

#include <chrono>

#include "session/file_watch.h"

namespace pw {

class HeadlessWatch {
 public:
  explicit HeadlessWatch(FileWatch& watch);
  HeadlessWatch(const HeadlessWatch&) = delete;
  HeadlessWatch& operator=(const HeadlessWatch&) = delete;
  ~HeadlessWatch();

  // Asked at every wait of a run; looks at the file and the signals every few
  // milliseconds. True once the run is to end: the file changed, or a stop signal came.
  bool runCutShort();
  // True when the run ended early: the file changed (its picture is not the file's), or a
  // stop signal came (its picture is cut short). No snapshot is written of such a run.
  bool cutShort() const { return changed_ || stopped_; }
  // Between runs: blocks until the file changes (true, ready for the next run) or a stop
  // signal comes (false).
  bool waitForNextRun();

 private:
  // Takes what the signalfd holds, without waiting.
  void readSignals();

  FileWatch& watch_;
  sigset_t blocked_;  // the stop signals taken from signals_
  int signals_ = -1;
  bool stopped_ = false;
  bool changed_ = false;
  std::chrono::steady_clock::time_point nextLook_{};
};

}  // namespace pw
