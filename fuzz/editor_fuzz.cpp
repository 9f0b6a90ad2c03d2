// Fuzz target: the line editor fed with raw scan codes. Each input byte pair is one scan
// code and the key the keyboard service stores for it (a zero second byte: no key), so
// the editor sees any mix of keys, prefixes and releases. Lines are read until the script
// runs out; ending by the break keys or the window closing is a normal outcome.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/errors.h"
#include "runtime/machine.h"
#include "support/scripted_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) size = 4096;
  pw::ScriptedPlatform platform;
  std::vector<pw::ScanEvent> events;
  for (std::size_t i = 0; i + 2 < size; i += 3) {
    pw::ScanEvent e{data[i], std::nullopt};
    if (data[i + 1] || data[i + 2]) e.key = pw::BufferedKey{data[i + 1], data[i + 2]};
    events.push_back(e);
  }
  platform.keysAt(0, events);
  auto machine = std::make_unique<pw::Machine>(platform);
  if (!machine->runtime().startUp()) return 0;
  machine->console().resetTextState();
  try {
    for (int line = 0; line < 64; ++line) {
      machine->console().locateCursor(5, 1);
      (void)machine->editor().readLine("Command> ");
    }
  } catch (const pw::ProgramEnd&) {
  } catch (const pw::RunTimeError&) {
  }
  return 0;
}
