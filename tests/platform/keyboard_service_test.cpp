#include "platform/keyboard_service.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/key_strokes.h"

namespace pw {
namespace {

// A hook that passes everything except the codes it is told to swallow.
class Hook : public KeySink {
 public:
  std::set<uint8_t> swallow;
  std::vector<uint8_t> seen;
  bool keyboardHook(uint8_t code) override {
    seen.push_back(code);
    return swallow.count(code) == 0;
  }
};

TEST(KeyboardService, NumLockSwitchesOnPassedPressesWithoutCtrl) {
  KeyboardService keyboard;
  Hook hook;
  auto send = [&](std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) keyboard.deliver({c, std::nullopt}, hook);
  };
  send({0x45, 0xC5});
  EXPECT_TRUE(keyboard.numLock());
  send({0x45, 0x45, 0x45, 0xC5});  // a held key's repeats switch it once
  EXPECT_FALSE(keyboard.numLock());
  send({0x1D, 0x45, 0xC5, 0x9D});  // Ctrl+Num Lock is the pause combination
  EXPECT_FALSE(keyboard.numLock());
  for (const ScanEvent& e : pc::pressPause()) keyboard.deliver(e, hook);  // E1 1D 45 ...
  EXPECT_FALSE(keyboard.numLock());
  EXPECT_FALSE(keyboard.shiftState().ctrl);  // the sequence lets Ctrl go again
  hook.swallow = {0x45};                     // while paused, the hook swallows Num Lock
  send({0x45, 0xC5});
  EXPECT_FALSE(keyboard.numLock());
}

// Ctrl and Alt are held while either of their two keys is down; the right-hand keys come
// after 0xE0, which counts even when the hook swallows it (as it does while paused).
TEST(KeyboardService, CtrlAndAltHeldWhileEitherKeyIsDown) {
  struct Case {
    const char* name;
    uint8_t make;
    bool ShiftState::*held;
  };
  const Case kCases[] = {{"Ctrl", 0x1D, &ShiftState::ctrl}, {"Alt", 0x38, &ShiftState::alt}};
  for (const Case& c : kCases) {
    for (bool swallowPrefix : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (swallowPrefix ? ", prefix swallowed" : ""));
      KeyboardService keyboard;
      Hook hook;
      if (swallowPrefix) hook.swallow = {0xE0};
      const uint8_t release = c.make | 0x80;
      auto send = [&](std::initializer_list<uint8_t> codes) {
        for (uint8_t code : codes) keyboard.deliver({code, std::nullopt}, hook);
      };
      send({c.make, 0xE0, c.make});  // left down, right down
      send({release});               // left up: the right one is still down
      EXPECT_TRUE(keyboard.shiftState().*c.held);
      send({0xE0, release});  // right up
      EXPECT_FALSE(keyboard.shiftState().*c.held);
    }
  }
}

TEST(KeyboardService, SwallowedCodesNeitherStoreKeysNorChangeShifts) {
  KeyboardService keyboard;
  Hook hook;
  hook.swallow = {0x2A, 0x1E};
  keyboard.deliver({0x2A, std::nullopt}, hook);
  keyboard.deliver({0x1E, BufferedKey{'A', 0x1E}}, hook);
  EXPECT_FALSE(keyboard.shiftState().shift);
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(hook.seen, (std::vector<uint8_t>{0x2A, 0x1E}));
}

TEST(KeyboardService, AFullBufferRefusesTheKeyButStillPassesTheCode) {
  KeyboardService keyboard;
  Hook hook;
  for (std::size_t i = 0; i < KeyboardService::kCapacity; ++i)
    EXPECT_EQ(keyboard.deliver({0x1E, BufferedKey{'a', 0x1E}}, hook),
              KeyboardService::Delivery::kPassed);
  EXPECT_TRUE(keyboard.full());
  EXPECT_EQ(keyboard.deliver({0x30, BufferedKey{'b', 0x30}}, hook),
            KeyboardService::Delivery::kBufferFull);
  EXPECT_EQ(hook.seen.size(), KeyboardService::kCapacity + 1);
  EXPECT_EQ(keyboard.takeKey(), (BufferedKey{'a', 0x1E}));  // the oldest first
}

}  // namespace
}  // namespace pw
