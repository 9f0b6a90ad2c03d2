// Fuzz target: the drawing language on a fresh machine after the start-up screen. The input
// is up to 16 command lines split at LF (each cut to 255 bytes, as the editor allows), run
// one after another, so that the state each line leaves (cursor far outside the plane,
// scale, turn factors) meets the next. A rejected line ends the run, as it ends the program;
// anything else (a crash, a sanitizer report, another exception) is a bug.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ground/errors.h"
#include "support/scripted_platform.h"
#include "support/started_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  pw::ScriptedPlatform platform;
  platform.removeKeyboard();  // the start-up pause ends at once
  const pw::StartedMachine started(platform);
  if (started.startup != pw::StartupResult::kReady) return 0;
  started.rooms().shell().buildStartupScreen();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  try {
    for (int line = 0; line < 16 && !rest.empty(); ++line) {
      const std::size_t end = rest.find('\n');
      std::string_view text = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      started.rooms().draw().executeDrawString(text.substr(0, 255));
    }
  } catch (const pw::RunTimeError&) {
  }
  return 0;
}
