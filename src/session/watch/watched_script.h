#pragma once
// Reading the watched file of --watch each time it is saved. Unlike a script named for one
// run, whatever is found there must not end the program nor block it: a file that is gone,
// unreadable, a directory, or a pipe or device (which may never end) is said and waited
// past, and the script's own checks and limits hold as for any script file.

#include <string>

#include "session/script.h"

namespace pw {

// The reasons given for a directory, and for a pipe, a device or a socket, at the name.
inline constexpr const char* kDirectoryReason = "is a directory, not a script";
inline constexpr const char* kNotRegularReason =
    "is not a regular file (a pipe or a device may never end)";

struct WatchedScript {
  enum class Kind {
    kScript,      // `script` holds its lines
    kMissing,     // nothing has the name now
    kUnreadable,  // `reason` says why: it cannot be opened or read, or is no regular file
    kRefused,     // `problem` says where and why its text cannot be typed
  };
  Kind kind = Kind::kMissing;
  Script script;
  ScriptProblem problem;
  std::string reason;
};

// Reads `path` whole, without waiting on it. A file being written meanwhile gives what it
// held at the reads.
WatchedScript loadWatchedScript(const std::string& path);

}  // namespace pw
