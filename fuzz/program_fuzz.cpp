// Fuzz target: the whole program with a redirected standard input. The first byte picks the
// setting: bit 0 set, standard output is redirected too (else the console); bit 1 set, there
// is no keyboard, so every key wait ends at once as in a headless run (else a keyboard that
// never sends a key: a wait without a deadline ends the run as closing the window would).
// The remaining bytes are standard input. Every run must end with one of the program's
// exit statuses; with both settings, as in a headless batch run, the output must end the
// way that status says: status 0 after the exit words or "*Break*", status 255 after a
// report line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/machine.h"
#include "support/scripted_platform.h"

namespace {

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The last line of a report: "... at address SSSS:OOOO", CR, LF.
bool endsWithReport(std::string_view out) {
  if (!endsWith(out, "\r\n") || out.size() < 23) return false;
  const std::string_view tail = out.substr(out.size() - 23, 21);
  return tail.substr(0, 12) == " at address " && tail[16] == ':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  pw::ScriptedPlatform platform;
  if (data[0] & 1) platform.redirectStdout();
  if (data[0] & 2) platform.removeKeyboard();
  platform.redirectStdin(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  auto machine = std::make_unique<pw::Machine>(platform);
  const int status = machine->run();
  if (status != 0 && status != 255) std::abort();
  if (platform.displayRestored() != 1) std::abort();  // the end sequence ran exactly once
  if ((data[0] & 3) == 3) {
    const std::string& out = platform.stdoutBytes();
    const bool ended = status == 0 ? endsWith(out, "exit\r\n") || endsWith(out, "EXIT\r\n") ||
                                         endsWith(out, "*Break*")
                                   : endsWithReport(out);
    if (!ended) std::abort();
  }
  return 0;
}
