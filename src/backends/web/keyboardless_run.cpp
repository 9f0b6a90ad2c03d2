/*
 * Builds a platform for the script, puts a new machine on it, attaches the observers and runs it
 * all within one call.
 */
#include "backends/web/keyboardless_run.h"

#include <memory>

#include "program/machine.h"

namespace pw {

std::optional<RunEnd> runWithoutKeyboard(Script script, const RunListeners& listeners,
                                         std::initializer_list<RunObserver*> observers,
                                         const bool* endNow) {
  // Declared before the machine built on it, so it is destroyed after the machine.
  KeyboardlessRunPlatform platform(std::move(script), listeners);
  platform.endWhen(endNow);
  auto machine = std::make_unique<Machine>(platform);
  for (RunObserver* observer : observers) machine->observe(*observer);
  machine->run();
  return machine->runEnd();
}

}  // namespace pw
