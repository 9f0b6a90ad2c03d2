#include "console/key_waits.h"

namespace pw {

// FIXME: stub until the key waits land.
KeyWaits::KeyWaits(Platform& platform, TextConsole& console)
    : platform_(platform), console_(console) {}
uint32_t KeyWaits::secondsToTicks(int32_t) { return 0; }
void KeyWaits::waitForKey(int32_t) {}
void KeyWaits::timerTick() {}
bool KeyWaits::keyboardHook(uint8_t) { return true; }
void KeyWaits::pollKeyEvents() {}
WaitResult KeyWaits::waitUntil(Micros) { return WaitResult::kDeadline; }
void KeyWaits::processTicks() {}
void KeyWaits::removeHooks() {}

}  // namespace pw
