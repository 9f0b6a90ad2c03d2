#pragma once
// MachineRooms: the seam through which tests and fuzzers reach the rooms of a Machine, to
// run one operation at a time (start-up alone, the start-up screen, one readLine, one
// drawing line) and to look at the state each room keeps.

#include "program/machine.h"

namespace pw {

class MachineRooms {
 public:
  explicit MachineRooms(Machine& machine) : machine_(machine) {}

  GraphicsScreen& screen() const { return machine_.screen_; }
  TextConsole& console() const { return machine_.console_; }
  KeyWaits& waits() const { return machine_.waits_; }
  LineEditor& editor() const { return machine_.editor_; }
  DrawCommands& draw() const { return machine_.draw_; }
  Runtime& runtime() const { return machine_.runtime_; }
  Shell& shell() const { return machine_.shell_; }
  // The watch finds the changed pixels as a processor without 64-byte comparisons does:
  // the other of its two ways to the same result.
  void compareNarrowly() const { machine_.watch_.wideCompare_ = false; }

 private:
  Machine& machine_;
};

inline MachineRooms rooms(Machine& machine) { return MachineRooms(machine); }

}  // namespace pw
