#pragma once
// The exit statuses that the program adds to those of a run (0 and 255, which the Machine
// gives) and of the signals that end it.

namespace pw {

// A run that never started: nothing was drawn, written or reported.
inline constexpr int kNotStarted = 2;
// A run in which something failed and was said on standard error: a file or a stream it
// writes (where the run would have ended with 0), or the memory it needed, which ended it
// (whatever its status was; the program had started, so 2 does not fit).
inline constexpr int kRunFailed = 3;

}  // namespace pw
