#include "keys/held_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/recording_sink.h"

namespace pw {
namespace {

// A press of a letter key: USB usage 4 is A (set-1 make code 0x1E), usage 5 is B (0x30).
HostKey press(char letter) {
  HostKey key;
  key.usage = static_cast<uint16_t>(4 + (letter - 'a'));
  key.layoutChar = letter;
  key.text = std::string(1, letter);
  return key;
}

BufferedKey stored(char letter) {
  return {static_cast<uint8_t>(letter), static_cast<uint8_t>(letter == 'a' ? 0x1E : 0x30)};
}

struct Fixture {
  KeyboardService keyboard;
  int bells = 0;
  HeldKeys held{keyboard, [this] { ++bells; }};
  RecordingSink sink;
};

TEST(HeldKeys, KeysWaitWhileTheBufferIsFullAndAForcedOneIsRefusedWithTheBell) {
  Fixture f;
  const std::size_t pressed = KeyboardService::kCapacity + 2;
  for (std::size_t i = 0; i < pressed; ++i) f.held.hold(press('a'));

  EXPECT_TRUE(f.held.deliver(f.sink, HeldKeys::Amount::kWhatFits));  // fills the buffer
  EXPECT_TRUE(f.keyboard.full());
  EXPECT_FALSE(f.held.deliver(f.sink, HeldKeys::Amount::kWhatFits));  // no room: both still wait
  EXPECT_EQ(f.bells, 0);

  EXPECT_TRUE(f.held.deliver(f.sink, HeldKeys::Amount::kAtLeastOne));  // a wait must see one key
  EXPECT_EQ(f.bells, 1);
  EXPECT_FALSE(f.held.empty());

  ASSERT_EQ(f.keyboard.takeKey(), stored('a'));  // room for the last one
  EXPECT_TRUE(f.held.deliver(f.sink, HeldKeys::Amount::kWhatFits));
  EXPECT_TRUE(f.held.empty());
  EXPECT_EQ(f.bells, 1);
  EXPECT_FALSE(f.held.deliver(f.sink, HeldKeys::Amount::kAtLeastOne));  // nothing left to hand over
}

TEST(HeldKeys, KeysBeyondTheLimitAreDropped) {
  Fixture f;
  for (std::size_t i = 0; i <= HeldKeys::kLimit; ++i) f.held.hold(press('a'));
  std::size_t delivered = 0;
  while (f.held.deliver(f.sink, HeldKeys::Amount::kWhatFits))
    while (f.keyboard.takeKey()) ++delivered;
  EXPECT_EQ(delivered, HeldKeys::kLimit);
}

TEST(HeldKeys, KeysPutFirstComeAheadInTheirOrder) {
  Fixture f;
  f.held.hold(press('b'));
  f.held.holdFirst({press('a'), press('a')});
  f.held.deliver(f.sink, HeldKeys::Amount::kWhatFits);
  EXPECT_EQ(f.keyboard.takeKey(), stored('a'));
  EXPECT_EQ(f.keyboard.takeKey(), stored('a'));
  EXPECT_EQ(f.keyboard.takeKey(), stored('b'));

  f.held.hold(press('b'));
  EXPECT_EQ(f.held.takeAll().size(), 1u);
  EXPECT_TRUE(f.held.empty());
}

}  // namespace
}  // namespace pw
