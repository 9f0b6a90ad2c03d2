#pragma once
// KeyWaits: key waits and the two handlers that run beside the program. keyboardHook sees
// every scan code before the keyboard service and may swallow it; timerTick runs on every
// tick of the 18.2065 Hz system timer, whose ticks are counted from the platform clock.
// Both talk to the program only through the WaitState flags and the recorded events.
// Waits block in the platform (Platform::waitForEvent); nothing spins.

#include <cstdint>

#include "platform/platform.h"

namespace pw {

class TextConsole;

struct WaitState {
  bool waiting = false;     // a waitForKey is in progress
  bool timerArmed = false;  // it has a time limit that timerTick counts down
  bool paused = false;      // the pause combination holds the program
  bool keyboardHookInstalled = false;
  bool timerHookInstalled = false;
};

inline constexpr double kTimerHz = 18.2065;

class KeyWaits : public KeySink {
 public:
  // `platform` and `console` must outlive this object.
  KeyWaits(Platform& platform, TextConsole& console);

  // 18s + s div 5, plus 1 when s mod 5 is 3 or 4. REQUIRES: 1 <= s <= 131071.
  static uint32_t secondsToTicks(int32_t seconds);

  // Holds the program until a key is pressed or `seconds` have passed (0, negative or
  // 131072 and above: no limit). Reads no key. The window's close button ends the program.
  void waitForKey(int32_t seconds);

  // One tick of the system timer: counts TickCount down (low half, then high half) while a
  // timed wait is armed, and ends the wait on its last tick.
  void timerTick();
  // Sees every scan code before the keyboard service; returns false to swallow it. A press
  // ends a wait; Ctrl+Num Lock and Ctrl+PrtSc are recorded for pollKeyEvents; while paused
  // only Ctrl and the Shift keys get through.
  bool keyboardHook(uint8_t code) override;
  // Acts on the recorded pause and printer-echo events; while paused, blocks until a
  // pause event ends the pause.
  void pollKeyEvents();

  // The program's one wait: blocks in the platform until a key event or `deadline`, then
  // runs timerTick for every tick that passed. Reports a closed window as kQuit.
  // It is the one caller of Platform::waitForEvent, and stays a function of its own: the
  // page's build names it as the call through which a wait sleeps (CMakeLists.txt).
  [[gnu::noinline]] WaitResult awaitEvent(Micros deadline);
  // awaitEvent, with a closed window ending the program: throws ProgramEnd{kWindowClosed}.
  WaitResult waitUntil(Micros deadline);
  // Runs timerTick once for each timer tick elapsed on the platform clock since the last call.
  void processTicks();

  void installKeyboardHook() { state_.keyboardHookInstalled = true; }
  void removeHooks();

  const WaitState& state() const { return state_; }
  uint32_t tickCount() const { return tickCount_; }

 private:
  int64_t ticksToExpiry() const;
  void endTimedWait();
  bool whilePaused(uint8_t code);  // the hook's rule for a code while paused
  void takeEvents();

  Platform& platform_;
  TextConsole& console_;
  WaitState state_;
  uint32_t tickCount_ = 0;  // ticks left in a timed wait
  int64_t ticksSeen_ = 0;   // timer ticks elapsed on the platform clock so far
  bool printerEchoEvent_ = false;
  bool pauseEvent_ = false;
};

}  // namespace pw
