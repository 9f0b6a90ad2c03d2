#include "console/key_waits.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "ground/errors.h"
#include "program/machine.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

// Tick k of the 18.2065 Hz timer falls at k / 18.2065 s from the clock's start; the wait
// that ends on it ends at the first whole microsecond at or after that.
Micros tickTime(int64_t k) { return (k * 10'000'000'000 + 182064) / 182065; }

class KeyWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override { waits().installKeyboardHook(); }
  KeyWaits& waits() { return rooms(*machine_).waits(); }
  // Hands the next scripted codes to the hook, as a wait in the program would.
  void deliverNext() { waits().waitUntil(kForever); }
  // Puts the program in the pause with Ctrl+Num Lock at 1 s.
  void pauseAtOneSecond() {
    platform_.keysAt(1 * kSeconds, pc::pressCtrlNumLock());
    deliverNext();
  }

  ScriptedPlatform platform_;
  std::unique_ptr<Machine> machine_ = std::make_unique<Machine>(platform_);
};

TEST(SecondsToTicks, Examples) {
  struct Case {
    int32_t seconds;
    uint32_t ticks;
  };
  constexpr Case kCases[] = {
      {1, 18}, {3, 55},   {4, 73},  // 18s + 0, plus 1 for s mod 5 = 3 or 4
      {5, 91}, {10, 182}, {60, 1092}, {131071, 2385492},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(KeyWaits::secondsToTicks(c.seconds), c.ticks);
  }
}

// With no key, a wait started at time 0 ends on its last tick, blocking in the platform
// once (no spinning, no wake-up per tick).
TEST_F(KeyWaitsTest, TimedWaitEndsOnItsLastTick) {
  waits().waitForKey(5);
  EXPECT_EQ(platform_.now(), 4'998'215);  // 91 ticks: 91 / 18.2065 s = 4.9982149 s
  EXPECT_EQ(platform_.waitStarts().size(), 1u);
  EXPECT_FALSE(waits().state().waiting);
  EXPECT_FALSE(waits().state().timerArmed);
}

TEST(KeyWaitsLength, OnVirtualTime) {
  struct Case {
    int32_t seconds;
    int64_t ticks;
  };
  constexpr Case kCases[] = {
      {1, 18},
      {60, 1092},
      {131071, 2385492},  // the longest limit
      // 18 x 90022 + 18004 = 1,638,400 ticks = 25 x 65536: the low half of the count
      // starts at 0, and the wait still ends on the 1,638,400th tick.
      {90022, 1638400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    ScriptedPlatform platform;
    auto machine = std::make_unique<Machine>(platform);
    rooms(*machine).waits().waitForKey(c.seconds);
    EXPECT_EQ(platform.now(), tickTime(c.ticks));
    EXPECT_EQ(platform.waitStarts().size(), 1u);
  }
}

// 0, negatives and 131072 up have no limit: only the key at 150000 s ends these waits.
TEST(KeyWaitsLength, NoLimit) {
  for (int32_t seconds : {0, -1, 131072, 200000}) {
    SCOPED_TRACE(seconds);
    ScriptedPlatform platform;
    platform.typeAt(150000 * kSeconds, "a");
    auto machine = std::make_unique<Machine>(platform);
    rooms(*machine).waits().waitForKey(seconds);
    EXPECT_EQ(platform.now(), 150000 * kSeconds);
    EXPECT_FALSE(rooms(*machine).waits().state().timerArmed);
  }
}

TEST_F(KeyWaitsTest, ClosingTheWindowEndsTheProgram) {
  // The scripted platform answers a wait with nothing left to say as the close button.
  try {
    waits().waitForKey(0);
    ADD_FAILURE() << "the wait returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.reason, EndReason::kWindowClosed);
  }
}

TEST_F(KeyWaitsTest, NoKeyboardEndsWaitsAtOnce) {
  platform_.removeKeyboard();
  waits().waitForKey(5);
  waits().waitForKey(0);
  EXPECT_EQ(platform_.now(), 0);
  EXPECT_TRUE(platform_.waitStarts().empty());
}

// What a code arriving at 1 s does to waitForKey(5), and what it leaves in the buffer.
TEST(KeyWaitsEnd, WhatEndsAWait) {
  struct Case {
    const char* name;
    std::vector<ScanEvent> events;
    bool ends;
    std::optional<BufferedKey> key;
  };
  const Case kCases[] = {
      {"letter", pc::typeCharacter('a'), true, BufferedKey{'a', 0x1E}},
      {"Shift alone", pc::pressShiftAlone(), true, std::nullopt},
      {"arrow", pc::pressExtended(pc::kRight), true, BufferedKey{0, pc::kRight}},
      {"Ctrl+Break", pc::pressCtrlBreak(), true, BufferedKey{0, 0}},  // read at the prompt
      {"release alone", {{0x9E, std::nullopt}}, false, std::nullopt},
      {"prefix alone", {{pc::kPrefixE0, std::nullopt}}, false, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    platform.keysAt(1 * kSeconds, c.events);
    auto machine = std::make_unique<Machine>(platform);
    rooms(*machine).waits().installKeyboardHook();
    rooms(*machine).waits().waitForKey(5);
    EXPECT_EQ(platform.now(), c.ends ? 1 * kSeconds : tickTime(91));
    EXPECT_EQ(platform.takeKey(), c.key);
    EXPECT_FALSE(platform.keyWaiting());
  }
}

TEST_F(KeyWaitsTest, KeyAlreadyWaitingDoesNotEndAWait) {
  platform_.typeAt(500 * kMillis, "a");
  waits().waitForKey(1);  // ended by the 'a' at 0.5 s, which stays in the buffer
  ASSERT_EQ(platform_.now(), 500 * kMillis);
  waits().waitForKey(5);
  // 9 ticks had passed at 0.5 s (0.5 x 18.2065 = 9.1); the wait runs its 91 more.
  EXPECT_EQ(platform_.now(), tickTime(9 + 91));
  EXPECT_EQ(platform_.takeKey(), (BufferedKey{'a', 0x1E}));
  EXPECT_FALSE(platform_.keyWaiting());
}

// A key pressed before the wait and held down: its first make code is in the buffer, and
// the wait ends at the next make code, the key's first automatic repeat.
TEST_F(KeyWaitsTest, HeldKeyEndsAWaitAtItsNextRepeat) {
  const ScanEvent makeA{0x1E, BufferedKey{'a', 0x1E}};
  platform_.keysAt(500 * kMillis, {makeA});
  deliverNext();
  platform_.keysAt(1200 * kMillis, {makeA});
  waits().waitForKey(5);
  EXPECT_EQ(platform_.now(), 1200 * kMillis);
  EXPECT_EQ(platform_.takeKey(), (BufferedKey{'a', 0x1E}));
  EXPECT_EQ(platform_.takeKey(), (BufferedKey{'a', 0x1E}));
}

TEST_F(KeyWaitsTest, CtrlNumLockHoldsUntilALetterWhichIsSwallowed) {
  pauseAtOneSecond();
  platform_.keysAt(3 * kSeconds, pc::pressCtrlNumLock());  // does not release
  platform_.typeAt(5 * kSeconds, "x");
  EXPECT_FALSE(platform_.keyWaiting());
  waits().pollKeyEvents();
  EXPECT_EQ(platform_.now(), 5 * kSeconds);
  EXPECT_FALSE(waits().state().paused);
  EXPECT_FALSE(platform_.keyWaiting());  // the letter did not reach the buffer
  EXPECT_EQ(platform_.scriptLeft(), 0u);
}

// A code at 3 s while paused, then a letter at 10 s: which ends the pause, and what the
// keyboard service saw of the shift keys.
TEST(KeyWaitsPause, CodesWhilePaused) {
  struct Case {
    const char* name;
    std::vector<ScanEvent> events;
    bool endsPause;
    ShiftState shift;  // after the pause
  };
  const Case kCases[] = {
      {"Ctrl passes", {{pc::kCtrl, std::nullopt}}, false, {false, true, false}},
      {"Left Shift passes", {{pc::kLeftShift, std::nullopt}}, false, {true, false, false}},
      {"Right Shift passes", {{pc::kRightShift, std::nullopt}}, false, {true, false, false}},
      {"Alt is dropped", {{pc::kAlt, std::nullopt}}, false, {}},
      {"Ins is dropped", {{pc::kInsert, std::nullopt}}, false, {}},
      {"Caps Lock is dropped", {{pc::kCapsLock, std::nullopt}}, false, {}},
      {"Num Lock is dropped", {{pc::kNumLock, std::nullopt}}, false, {}},
      {"Scroll Lock is dropped", {{pc::kScrollLock, std::nullopt}}, false, {}},
      {"Ctrl+Num Lock again", pc::pressCtrlNumLock(), false, {}},
      {"Shift release passes", {{pc::kLeftShift, std::nullopt}, {0xAA, std::nullopt}}, false, {}},
      {"Enter", pc::typeCharacter('\r'), true, {}},
      {"Space", pc::typeCharacter(' '), true, {}},
      {"a release counts as a press", {{0x9E, std::nullopt}}, true, {}},
      {"a prefix", {{pc::kPrefixE0, std::nullopt}}, true, {}},
      {"arrow", pc::pressExtended(pc::kLeft), true, {}},
      // The break keys only end the pause: swallowed, they never reach the line editor.
      {"Ctrl+C", pc::pressCtrlLetter('c'), true, {}},
      {"Ctrl+Break", pc::pressCtrlBreak(), true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    platform.keysAt(1 * kSeconds, pc::pressCtrlNumLock());
    platform.keysAt(3 * kSeconds, c.events);
    platform.typeAt(10 * kSeconds, "x");
    auto machine = std::make_unique<Machine>(platform);
    KeyWaits& waits = rooms(*machine).waits();
    waits.installKeyboardHook();
    waits.waitUntil(kForever);
    waits.pollKeyEvents();
    EXPECT_EQ(platform.now(), c.endsPause ? 3 * kSeconds : 10 * kSeconds);
    EXPECT_FALSE(waits.state().paused);
    EXPECT_FALSE(platform.keyWaiting());  // nothing typed while paused reached the buffer
    EXPECT_EQ(platform.shiftState().shift, c.shift.shift);
    EXPECT_EQ(platform.shiftState().ctrl, c.shift.ctrl);
    EXPECT_EQ(platform.shiftState().alt, c.shift.alt);
  }
}

// The Pause key sends E1 1D 45 E1 9D C5: its Ctrl code makes the 45 the pause combination.
TEST_F(KeyWaitsTest, PauseKeyPauses) {
  platform_.keysAt(1 * kSeconds, pc::pressPause());
  platform_.typeAt(4 * kSeconds, "x");
  deliverNext();
  waits().pollKeyEvents();
  EXPECT_EQ(platform_.now(), 4 * kSeconds);
  EXPECT_FALSE(platform_.shiftState().ctrl);
  EXPECT_FALSE(platform_.keyWaiting());
}

TEST_F(KeyWaitsTest, CtrlAltNumLockIsSwallowedWithoutPausing) {
  platform_.keysAt(1 * kSeconds, {{pc::kCtrl, std::nullopt},
                                  {pc::kAlt, std::nullopt},
                                  {pc::kNumLock, std::nullopt},
                                  {pc::kNumLock | pc::kReleaseBit, std::nullopt},
                                  {pc::kAlt | pc::kReleaseBit, std::nullopt},
                                  {pc::kCtrl | pc::kReleaseBit, std::nullopt}});
  deliverNext();
  waits().pollKeyEvents();  // returns at once
  EXPECT_EQ(platform_.now(), 1 * kSeconds);
  EXPECT_FALSE(waits().state().paused);
}

// Recorded during a wait, the pause starts only at the next poll (the prompt).
TEST_F(KeyWaitsTest, PauseDuringAWaitTakesEffectAtTheNextPoll) {
  platform_.keysAt(1 * kSeconds, pc::pressCtrlNumLock());
  platform_.typeAt(4 * kSeconds, "x");
  waits().waitForKey(5);  // the Ctrl press ends it
  EXPECT_EQ(platform_.now(), 1 * kSeconds);
  EXPECT_FALSE(waits().state().paused);
  waits().pollKeyEvents();
  EXPECT_EQ(platform_.now(), 4 * kSeconds);
  EXPECT_FALSE(platform_.keyWaiting());
}

TEST_F(KeyWaitsTest, CtrlPrtScSwitchesPrinterEchoAtThePoll) {
  const TextConsole& console = rooms(*machine_).console();
  platform_.keysAt(1 * kSeconds, pc::pressCtrlPrtSc());
  platform_.keysAt(2 * kSeconds, pc::pressCtrlPrtSc());
  deliverNext();
  EXPECT_FALSE(console.printerEcho());  // recorded, not yet taken
  waits().pollKeyEvents();
  EXPECT_TRUE(console.printerEcho());
  // The code is passed on: the keyboard service stores its key for the line editor.
  EXPECT_EQ(platform_.takeKey(), (BufferedKey{0, pc::kCtrlPrtScKey}));
  deliverNext();
  waits().pollKeyEvents();
  EXPECT_FALSE(console.printerEcho());
}

TEST_F(KeyWaitsTest, CtrlPrtScWhilePausedSwitchesEchoAndEndsThePause) {
  pauseAtOneSecond();
  platform_.keysAt(3 * kSeconds, pc::pressCtrlPrtSc());
  platform_.typeAt(10 * kSeconds, "x");
  waits().pollKeyEvents();
  EXPECT_EQ(platform_.now(), 3 * kSeconds);
  EXPECT_TRUE(rooms(*machine_).console().printerEcho());
  EXPECT_FALSE(platform_.keyWaiting());  // swallowed while paused
}

TEST_F(KeyWaitsTest, RemovedHookSwallowsNothing) {
  waits().removeHooks();
  pauseAtOneSecond();
  waits().pollKeyEvents();  // no pause recorded: returns at once
  EXPECT_FALSE(waits().state().paused);
}

}  // namespace
}  // namespace pw
