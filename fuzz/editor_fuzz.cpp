// Fuzz target: the line editor fed raw scan codes at virtual times. The first byte picks
// standard output: redirected (odd) or the console (even). Then every four bytes are one
// scan event: the delay before it (low 7 bits, in 10 ms), the scan code, and the key
// (character code, key code) that the keyboard service stores for it; the event carries
// no key when both are zero, unless bit 7 of the delay is set (Ctrl+Break's key is 0, 0).
// So the editor sees any mix of keys, prefixes, releases, pauses and bursts that fill the
// buffer.
// Lines are read until the script runs out; ending by the break keys or the window
// closing is a normal outcome. A line longer than 255 bytes or holding a NUL is a bug.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ground/errors.h"
#include "support/scripted_platform.h"
#include "support/started_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 8192) return 0;
  pw::ScriptedPlatform platform;
  if (data[0] & 1) platform.redirectStdout();
  pw::Micros at = 0;
  for (std::size_t i = 1; i + 3 < size; i += 4) {
    at += (data[i] & 0x7F) * 10 * pw::kMillis;
    pw::ScanEvent e{data[i + 1], std::nullopt};
    if ((data[i] & 0x80) || data[i + 2] || data[i + 3])
      e.key = pw::BufferedKey{data[i + 2], data[i + 3]};
    platform.keysAt(at, {e});
  }
  const pw::StartedMachine started(platform);
  if (started.startup != pw::StartupResult::kReady) return 0;
  started.rooms().console().resetTextState();
  try {
    for (int line = 0; line < 64; ++line) {
      started.rooms().console().locateCursor(5, 1);
      const std::string_view text = started.rooms().editor().readLine("Command> ");
      if (text.size() > 255 || text.find('\0') != std::string::npos) std::abort();
    }
  } catch (const pw::ProgramEnd&) {
  } catch (const pw::RunTimeError&) {
  }
  return 0;
}
