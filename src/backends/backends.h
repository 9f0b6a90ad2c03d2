#pragma once
// The backends, each opened once by app/main.cpp. A backend that cannot open says why.

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "session/build_up_recorder.h"
#include "session/script_session.h"

namespace pw {

struct BackendOptions {
  // Where to write the 640x350 indexed PNG of the screen as it stands just before the
  // display mode is restored; none when empty.
  std::optional<std::string> snapshotPath;
  // Where lines come from and go (scripts, the record); must outlive the backend. When it
  // holds scripts, they are the program's input: standard input counts as the console and
  // is not read.
  ScriptSession* session = nullptr;
  // Told the screen as each line input starts and at the end of the run (--gif), if given;
  // must outlive the backend.
  BuildUpRecorder* buildUp = nullptr;
};

// A platform that app/main.cpp runs the program on.
class Backend : public Platform {
 public:
  // True when a snapshot was asked for and could not be written (the reason has been
  // written on standard error).
  virtual bool snapshotFailed() const = 0;
  // Called once the program has ended: writes out what standard output still holds and
  // ends a printer job still open.
  virtual void finishRun() = 0;
  // True when a failure that leaves the run's work incomplete has been said on standard
  // error: standard output refused bytes (not a reader that went away), standard input
  // could not be read, or the printer's command failed.
  virtual bool streamFailed() const = 0;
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
