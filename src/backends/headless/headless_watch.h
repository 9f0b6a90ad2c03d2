#pragma once
// HeadlessWatch: --watch without a window. Runs follow one another until SIGINT or SIGTERM
// comes, so those two are blocked and taken from a signalfd instead of ending the process:
// a run in progress ends at its next wait (and writes no snapshot), and the program then
// ends with the status of the last run. A signal the program was started with ignored
// stays ignored. Nothing is left half-written, since a snapshot goes to its name by a
// rename.

#include <chrono>

#include "backends/headless/stop_signals.h"
#include "session/watch/file_watch.h"

namespace pw {

class HeadlessWatch {
 public:
  explicit HeadlessWatch(FileWatch& watch);
  HeadlessWatch(const HeadlessWatch&) = delete;
  HeadlessWatch& operator=(const HeadlessWatch&) = delete;
  ~HeadlessWatch() = default;

  // Asked at every wait of a run; looks at the file and the signals every few
  // milliseconds. True once the run is to end: the file changed, or a stop signal came.
  bool runCutShort();
  // True when the run ended early: the file changed (its picture is not the file's), or a
  // stop signal came (its picture is cut short). No snapshot is written of such a run.
  bool cutShort() const { return changed_ || signals_.signal() != 0; }
  // Between runs: blocks until the file changes (true, ready for the next run) or a stop
  // signal comes (false).
  bool waitForNextRun();

 private:
  FileWatch& watch_;
  StopSignals signals_{SIGINT, SIGTERM};
  bool changed_ = false;
  std::chrono::steady_clock::time_point nextLook_{};
};

}  // namespace pw
