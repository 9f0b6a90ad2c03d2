// Fuzz target: one drawing-command line (at most 255 bytes, as the editor allows) run on a
// fresh machine after the start-up screen. A rejected line is a normal outcome; anything
// else (a crash, a sanitizer report, another exception) is a bug.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/errors.h"
#include "runtime/machine.h"
#include "support/scripted_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 255) size = 255;
  pw::ScriptedPlatform platform;
  platform.removeKeyboard();  // the start-up pause ends at once
  auto machine = std::make_unique<pw::Machine>(platform);
  if (!machine->runtime().startUp()) return 0;
  machine->shell().buildStartupScreen();
  try {
    machine->draw().executeDrawString(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const pw::RunTimeError&) {
  }
  return 0;
}
