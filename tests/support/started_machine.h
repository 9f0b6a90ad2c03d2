#pragma once
// StartedMachine: a fresh Machine on a ScriptedPlatform whose start-up has run, for the
// tests and fuzzers that then drive its rooms one operation at a time. The Machine is on
// the heap: it holds the whole picture, too much for a test's stack.

#include <memory>

#include "program/machine.h"
#include "runtime/run_time.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"

namespace pw {

struct StartedMachine {
  // `platform` must outlive the machine.
  explicit StartedMachine(ScriptedPlatform& platform)
      : machine(std::make_unique<Machine>(platform)), startup(rooms().runtime().startUp()) {}

  MachineRooms rooms() const { return MachineRooms(*machine); }

  std::unique_ptr<Machine> machine;
  StartupResult startup;  // kReady unless the platform's start-up facts make it fail
};

}  // namespace pw
