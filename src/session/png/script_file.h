#pragma once
// Reading a script file named on the command line, whole, before anything runs. A PNG that
// a snapshot wrote holds the script that drew it (png_script.h): named as a script, it gives
// that script, under the same checks as a script file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/script.h"

namespace pw {

// The name a script goes by in messages: "<stdin>" for "-", which is standard input; any
// other name as printableName shows it.
std::string scriptDisplayName(const std::string& argument);

// Reads the script `argument` names ("-": standard input, to its end) and checks it as it
// is read, stopping at the first byte that refuses it. A named pipe that keeps it waiting is
// said on standard error. A regular file of text longer than a script may be is refused by
// its size, before it is read. On failure, `why` is the message for
// standard error after "plotwhisk: ": "NAME: REASON" when it cannot be read, its lines do
// not fit in memory or it is a PNG that holds no script, "NAME:LINE:COLUMN: REASON" when it
// is refused.
std::optional<Script> loadScriptFile(const std::string& argument, std::string& why);

// A script with the bytes it was read from: a script file's own bytes, or those of the
// script a PNG holds.
struct ScriptWithBytes {
  Script script;
  std::vector<uint8_t> bytes;
};

// As loadScriptFile, keeping the bytes too.
std::optional<ScriptWithBytes> loadScriptFileBytes(const std::string& argument, std::string& why);

}  // namespace pw
