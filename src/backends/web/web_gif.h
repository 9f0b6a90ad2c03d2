#pragma once
// The page's GIF of a script: the script typed on a fresh Machine of its own, on a platform
// with no keyboard whose waits end at once (as --headless with a script, with standard
// output on the console), and its build-up recorded as --gif records it, the number of
// lines known from the start. So the page's GIF of a script is, byte for byte, the file
// that `plotwhisk --headless --gif FILE SCRIPT >/dev/null` writes. The page's own run is not
// touched: it may sleep in a wait meanwhile.

#include <cstdint>
#include <string>
#include <vector>

#include "session/script.h"

namespace pw {

struct ScriptGif {
  std::vector<uint8_t> bytes;  // the GIF, empty when it could not be made
  std::string refusal;         // why not: "the text cannot be typed (line L, column C: ...)."
};

ScriptGif gifOfScript(Script script);

}  // namespace pw
