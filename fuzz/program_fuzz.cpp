// Fuzz target: the whole program with a redirected standard input holding the fuzz bytes.
// Every run must end with one of the program's exit statuses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "runtime/machine.h"
#include "support/scripted_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 8192) size = 8192;
  pw::ScriptedPlatform platform;
  platform.redirectStdin(std::string_view(reinterpret_cast<const char*>(data), size));
  platform.redirectStdout();
  auto machine = std::make_unique<pw::Machine>(platform);
  const int status = machine->run();
  if (status != 0 && status != 255) std::abort();
  return 0;
}
