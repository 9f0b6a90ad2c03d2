#pragma once
// The backends, each opened once by app/main.cpp. A backend that cannot open says why.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/base/backend_base.h"
#include "session/build_up_recorder.h"
#include "session/script_session.h"
#include "session/watch/file_watch.h"

namespace pw {

class OutputLock;
class StopSignals;

struct BackendOptions {
  // Where to write the 640x350 indexed PNG of the screen as it stands just before the
  // display mode is restored; none when empty.
  std::optional<std::string> snapshotPath;
  // Where to write the same screen as an SVG picture (session/svg_picture.h); none when empty.
  std::optional<std::string> svgPath{};
  // Where lines come from and go (scripts, the record); must outlive the backend. When it
  // holds scripts, they are the program's input: standard input counts as the console and
  // is not read.
  ScriptSession* session = nullptr;
  // --watch: the backend serves one run after another, each of a fresh Machine, while this
  // file is watched; must outlive the backend. A change of the file ends the run in
  // progress at its next wait, as closing the window would (no snapshot is written of a
  // run cut short); the display stays open from one run to the next and shows the last
  // picture between them.
  FileWatch* watch = nullptr;
  // --watch: the lock that keeps the snapshot to this program while it rewrites it after
  // every save; each snapshot written takes it over (none: no lock). Must outlive the
  // backend.
  OutputLock* snapshotLock = nullptr;
  // Told the screen as each line input starts and at the end of the run (--gif), if given;
  // must outlive the backend.
  BuildUpRecorder* buildUp = nullptr;
  // Headless: SIGINT, SIGTERM and SIGHUP, held back and looked at by the waits and the
  // reading of standard input, which end the run when one comes (the run writes no
  // snapshot and no GIF of its unfinished picture); must outlive the backend. The window
  // takes SIGINT and SIGTERM as its close button instead.
  StopSignals* stopSignals = nullptr;
};

// A platform that app/main.cpp runs the program on.
class Backend : public BackendBase {
 public:
  // True when a snapshot or an SVG was asked for and the last one could not be written
  // (the reason has been written on standard error). With --watch, a later run's that is
  // written makes it false again.
  virtual bool snapshotFailed() const = 0;
  // Called once the program has ended: writes out what standard output still holds and
  // ends a printer job still open.
  virtual void finishRun() = 0;
  // True when a failure that leaves the run's work incomplete has been said on standard
  // error: standard output refused bytes (not a reader that went away), standard input
  // could not be read, or the printer's command failed.
  virtual bool streamFailed() const = 0;

  // --- A series of runs (--watch) ---
  // After a run has ended (or when the watched file could not be run): blocks until the
  // watched file has changed since it was last read, and returns true, the backend ready
  // for a fresh run; returns false when the program is to end instead (the window was
  // closed; headless: SIGINT or SIGTERM came). A change or a close that ended the run
  // answers at once.
  virtual bool nextRun() { return false; }
  // What the window's title says after the program's name: the watched file and how its
  // run stands.
  virtual void setRunState(const std::string& /*state*/) {}
  // Called whenever a wait of a run is about to block, the frame up to date: the watch
  // looks at how the run stands (a rejected line waits for a key before the run ends).
  virtual void setIdleHook(std::function<void()> /*hook*/) {}
};

// The end of every message that says no window can be opened: how to draw without one.
inline constexpr const char* kWithoutWindowHint =
    "use --headless with redirected input or a script file to draw without a window";

// A real window (SDL2). Returns null with `why` set when SDL cannot start at all; a window
// that cannot be opened later makes enterGraphicsMode fail instead, after saying why on
// standard error.
std::unique_ptr<Backend> openSdlPlatform(const BackendOptions& options, std::string& why);

// No window and no keyboard: every wait ends at once. Standard input must be redirected
// unless scripts are given; otherwise returns null with `why` set. Scripts are typed while
// the prompt reads; after the last line the program ends as when a window is closed.
std::unique_ptr<Backend> openHeadlessPlatform(const BackendOptions& options, std::string& why);

}  // namespace pw
