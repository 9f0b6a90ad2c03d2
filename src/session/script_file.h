#pragma once
// Reading a script file named on the command line, whole, before anything runs.

#include <optional>
#include <string>

#include "session/script.h"

namespace pw {

// The name a script goes by in messages: "<stdin>" for "-", which is standard input; any
// other name as printableName shows it.
std::string scriptDisplayName(const std::string& argument);

// Reads the script `argument` names ("-": standard input, to its end) and checks it as it
// is read, stopping at the first byte that refuses it. A named pipe that nothing writes to
// yet is said on standard error and waited for. A regular file longer than a script may be
// is refused by its size, before it is read. On failure, `why` is the message for
// standard error after "plotwhisk: ": "NAME: REASON" when it cannot be read or its lines do
// not fit in memory, "NAME:LINE:COLUMN: REASON" when it is refused.
std::optional<Script> loadScriptFile(const std::string& argument, std::string& why);

}  // namespace pw
