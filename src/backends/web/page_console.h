#pragma once
// PageConsolePlatform: the standard streams and the printer of a run on the page. The page
// is the console: nothing is redirected, standard input has no bytes and standard output
// is painted, not written. A page has no printer, so printer echo cannot be started. The
// page's own run and the run that makes its GIF share these answers, and the keys and line
// calls of every backend (BackendBase).

#include <cstdint>
#include <span>

#include "backends/base/backend_base.h"
#include "platform/platform.h"

namespace pw {

class PageConsolePlatform : public BackendBase {
 public:
  bool stdinIsConsole() const override { return true; }
  bool stdoutIsConsole() const override { return true; }
  StdinRead readStdinByte(KeySink&) override { return {StdinRead::Kind::kEnd, 0}; }
  void writeStdout(std::span<const uint8_t>) override {}

  bool openPrinter() override { return false; }
  bool printByte(uint8_t) override { return false; }
  void closePrinter() override {}
};

}  // namespace pw
