#include "runtime/run_time.h"

#include "console/key_waits.h"
#include "console/text_console.h"
#include "platform/platform.h"

namespace pw {

// FIXME: stub until the run-time support lands.
Runtime::Runtime(Platform& platform, TextConsole& console, KeyWaits& waits)
    : platform_(platform), console_(console), waits_(waits) {}
bool Runtime::startUp() { return true; }
void Runtime::recordError(ErrorNumber number) {
  currentError_ = number;
  exitStatus_ = 255;
}
void Runtime::recordBreak() { currentError_ = 0x800D; }
void Runtime::reportError() {}
void Runtime::consoleWrite(uint8_t) {}
void Runtime::consoleWrite(std::string_view) {}
void Runtime::shutDown(bool) { platform_.restoreDisplayMode(); }

}  // namespace pw
