#include "console/key_waits.h"

#include "console/text_console.h"
#include "ground/errors.h"
#include "platform/pc_codes.h"

namespace pw {

namespace {

// The timer runs at 18.2065 Hz = 182065 ticks per 10^10 microseconds. Both conversions
// split their argument so that no product leaves 64 bits, however long the program runs.
constexpr int64_t kTicksPerPeriod = 182065;
constexpr int64_t kMicrosPerPeriod = 10'000'000'000;
static_assert(kTicksPerPeriod / 10000.0 == kTimerHz);

// Timer ticks elapsed from the clock's start up to `t`.
int64_t ticksAt(Micros t) {
  if (t <= 0) return 0;
  return t / kMicrosPerPeriod * kTicksPerPeriod +
         t % kMicrosPerPeriod * kTicksPerPeriod / kMicrosPerPeriod;
}

// The first microsecond at which `tick` ticks have elapsed.
Micros tickTime(int64_t tick) {
  const int64_t rest = tick % kTicksPerPeriod * kMicrosPerPeriod;
  return tick / kTicksPerPeriod * kMicrosPerPeriod + (rest + kTicksPerPeriod - 1) / kTicksPerPeriod;
}

bool isPrefix(uint8_t code) { return code == pc::kPrefixE0 || code == pc::kPrefixE1; }

}  // namespace

KeyWaits::KeyWaits(Platform& platform, TextConsole& console)
    : platform_(platform), console_(console) {}

uint32_t KeyWaits::secondsToTicks(int32_t seconds) {
  const auto s = static_cast<uint32_t>(seconds);
  const uint32_t r = s % 5;
  return 18 * s + s / 5 + (r == 3 || r == 4 ? 1 : 0);
}

void KeyWaits::waitForKey(int32_t seconds) {
  state_.keyboardHookInstalled = true;
  // Ticks that passed before the wait are not counted against it.
  processTicks();
  ticksSeen_ = ticksAt(platform_.now());
  state_.timerHookInstalled = true;

  // A limit only for 1 .. 131071: not 0, and the high half (unsigned) 0 or 1.
  const auto high = static_cast<uint16_t>(static_cast<uint32_t>(seconds) >> 16);
  if (seconds != 0 && high <= 1) {
    tickCount_ = secondsToTicks(seconds);
    state_.timerArmed = true;
  }
  state_.waiting = true;

  // Without a keyboard no key can ever end the wait: it ends at once.
  if (!platform_.hasKeyboard()) {
    state_.waiting = false;
    state_.timerArmed = false;
    return;
  }
  while (state_.waiting) {
    const Micros deadline = state_.timerArmed ? tickTime(ticksSeen_ + ticksToExpiry()) : kForever;
    waitUntil(deadline);
  }
}

// The count is held as two 16-bit halves. Each tick takes one from the low half; a low half
// that is already 0 first borrows from the high half, so that a count such as 25 x 65536
// ends on time instead of 65536 ticks late. The wait ends on the N-th tick, when the whole
// count reaches 0 (an empty count ends it on the next tick).
void KeyWaits::timerTick() {
  if (!state_.timerArmed) return;
  auto low = static_cast<uint16_t>(tickCount_ & 0xFFFF);
  auto high = static_cast<uint16_t>(tickCount_ >> 16);
  if (low == 0) {
    if (high == 0) {  // an empty count: nothing left to wait for
      endTimedWait();
      return;
    }
    high = static_cast<uint16_t>(high - 1);
  }
  low = static_cast<uint16_t>(low - 1);
  tickCount_ = uint32_t{high} << 16 | low;
  if (tickCount_ == 0) endTimedWait();
}

void KeyWaits::endTimedWait() {
  state_.waiting = false;
  state_.timerArmed = false;
}

// Ticks until timerTick ends the wait: one per unit of the count.
int64_t KeyWaits::ticksToExpiry() const { return tickCount_ == 0 ? 1 : tickCount_; }

bool KeyWaits::keyboardHook(uint8_t code) {
  // Ticks that fell due before this code come first.
  processTicks();
  if (!state_.keyboardHookInstalled) return true;

  // The shift state as it stood before this code.
  const ShiftState shift = platform_.shiftState();

  // 0xE0 and 0xE1 only announce an extended key's code: never a press, never a wait's end.
  if (isPrefix(code)) return state_.paused ? whilePaused(code) : true;

  const bool press = (code & pc::kReleaseBit) == 0;
  if (state_.waiting && press) {
    state_.waiting = false;
    state_.timerArmed = false;
  }

  // While paused every code counts as a press: its make code is what the rules test.
  if (!press && !state_.paused) return true;
  const auto make = static_cast<uint8_t>(code & ~pc::kReleaseBit);

  if (make == pc::kNumLock && shift.ctrl) {
    if (!shift.alt && !state_.paused) pauseEvent_ = true;
    return false;
  }
  if (make == pc::kPrtScOrKpStar && shift.ctrl) {
    printerEchoEvent_ = true;
    return state_.paused ? whilePaused(code) : true;
  }
  if (state_.paused) return whilePaused(code);
  return true;
}

// What the pause lets through: Ctrl and the Shift keys pass so the shift state stays true;
// the lock keys, Ins and Alt are dropped; any other code ends the pause.
bool KeyWaits::whilePaused(uint8_t code) {
  switch (code & ~pc::kReleaseBit) {
    case pc::kCtrl:
    case pc::kLeftShift:
    case pc::kRightShift:
      return true;
    case pc::kInsert:
    case pc::kCapsLock:
    case pc::kNumLock:
    case pc::kScrollLock:
    case pc::kAlt:
      return false;
    default:
      pauseEvent_ = true;
      return false;
  }
}

void KeyWaits::takeEvents() {
  if (printerEchoEvent_) {
    printerEchoEvent_ = false;
    console_.setPrinterEcho(!console_.printerEcho());
  }
  if (pauseEvent_) {
    pauseEvent_ = false;
    state_.paused = !state_.paused;
  }
}

void KeyWaits::pollKeyEvents() {
  takeEvents();
  // Held by the pause: nothing but waiting for the code that ends it.
  while (state_.paused) {
    waitUntil(kForever);
    takeEvents();
  }
}

WaitResult KeyWaits::awaitEvent(Micros deadline) {
  const WaitResult result = platform_.waitForEvent(deadline, *this);
  processTicks();
  return result;
}

WaitResult KeyWaits::waitUntil(Micros deadline) {
  const WaitResult result = awaitEvent(deadline);
  if (result == WaitResult::kQuit) windowClosed();
  return result;
}

void KeyWaits::processTicks() {
  // Only an armed timer counts ticks, and a wait takes the clock afresh when it arms one,
  // so the clock is read only while a timed wait runs: not for every scan code typed.
  if (!state_.timerHookInstalled || !state_.timerArmed) return;
  const int64_t elapsed = ticksAt(platform_.now());
  while (ticksSeen_ < elapsed && state_.timerArmed) {
    ++ticksSeen_;
    timerTick();
  }
  ticksSeen_ = elapsed;  // ticks after the timer ran out count for nothing
}

void KeyWaits::removeHooks() {
  state_.keyboardHookInstalled = false;
  state_.timerHookInstalled = false;
}

}  // namespace pw
