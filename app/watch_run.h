#pragma once
// --watch FILE: draws FILE, and draws it again from a fresh start each time it is saved,
// until the window is closed (headless: until SIGINT or SIGTERM).

#include "options.h"

namespace pw {

// REQUIRES: options.watch, with one script named and no record (parseOptions checks).
// Returns the exit status: that of the last run, 2 when the file could not be run last,
// and 3 for a 0 when a snapshot or a stream failed.
int runWatch(const Options& options);

}  // namespace pw
