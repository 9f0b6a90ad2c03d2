#include "runtime/machine.h"

#include "platform/platform.h"

namespace pw {

Machine::Machine(Platform& platform)
    : platform_(platform),
      screen_(platform),
      console_(screen_.plane(), platform),
      waits_(platform, console_),
      editor_(console_, waits_, platform),
      draw_(screen_, drawState_),
      runtime_(platform, console_, waits_),
      shell_(screen_, console_, waits_, editor_, draw_, runtime_) {}

int Machine::run() {
  // The only catch in the core: every way out of the shell lands here, then runs the one
  // end sequence.
  bool keyWait = true;
  try {
    if (!runtime_.startUp()) return runtime_.exitStatus();
    shell_.runShell();
  } catch (const RunTimeError& error) {
    runtime_.recordError(error.number());
    runtime_.reportError();
  } catch (const ProgramEnd& end) {
    switch (end.reason) {
      case EndReason::kExit:  // "exit": status 0, nothing shown
        runtime_.recordExit();
        break;
      case EndReason::kBreak:  // keys discarded, "*Break*", then the key wait
        runtime_.recordBreak();
        break;
      case EndReason::kWindowClosed:  // the current status; nobody is left to press a key
        keyWait = false;
        break;
    }
  }
  runtime_.shutDown(keyWait);
  return runtime_.exitStatus();
}

}  // namespace pw
