#include "keys/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/pc_keys.h"
#include "support/recording_sink.h"

namespace pw {
namespace {

constexpr uint16_t kLeftCtrlUsage = 224;
constexpr uint16_t kPauseUsage = 72;

// A key of the host by its USB usage; a letter (usage 4 is A ... 29 is Z) with its
// character in the US layout and, pressed, the text it types.
HostKey hostKey(uint16_t usage, HostKey::Kind kind, char layoutChar = 0) {
  HostKey key;
  key.kind = kind;
  key.usage = usage;
  key.layoutChar = layoutChar;
  if (layoutChar != 0 && kind == HostKey::Kind::kPress) key.text = std::string(1, layoutChar);
  return key;
}
HostKey letter(char c, HostKey::Kind kind) {
  return hostKey(static_cast<uint16_t>(4 + (c - 'a')), kind, c);
}

// The prompt's side of the keys: a typist with the session's scripts, the keys, and the
// core's hook.
struct Prompt {
  ScriptTypist typist;
  int bells = 0;
  KeyInput keys{[this] { ++bells; }, &typist};
  RecordingSink sink;

  // A person presses a letter and lets it go.
  void press(char c) {
    keys.hold(letter(c, HostKey::Kind::kPress), HostCtrl::kUp);
    keys.hold(letter(c, HostKey::Kind::kRelease), HostCtrl::kUp);
  }
  KeyInput::Delivered wait() { return keys.deliverToWait(sink); }
  // Every key in the keyboard buffer, taken as the line editor takes them.
  std::vector<BufferedKey> takeAll() {
    std::vector<BufferedKey> taken;
    while (std::optional<BufferedKey> key = keys.keyboard().takeKey()) taken.push_back(*key);
    return taken;
  }
  // The characters of the keys in the buffer (Enter as '\r'), taken.
  std::string read() {
    std::string text;
    for (const BufferedKey& key : takeAll()) text.push_back(static_cast<char>(key.charCode));
    return text;
  }
  // The prompt returns the line it read and starts reading the next one.
  void nextLine() {
    typist.lineReturned();
    keys.lineInputStarts();
  }
};

// The keys a person typing the characters stores, as the US layout gives them.
TEST(KeyInput, TypesEachScriptByteAsItsKeyAndEndsTheLineWithEnter) {
  Prompt p;
  p.typist.add(Script{{"uR\t\xE9"}});
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  const std::vector<BufferedKey> expected = {
      {'u', 0x16}, {'R', 0x13}, {9, 0x0F}, {0xE9, 0}, {13, 0x1C}};
  EXPECT_EQ(p.takeAll(), expected);
  // The hook saw the strokes: u, then Shift around R, then Tab, the text-only code, Enter.
  const std::vector<uint8_t> codes = {0x16, 0x96, 0x2A, 0x13, 0x93, 0xAA,
                                      0x0F, 0x8F, 0x00, 0x1C, 0x9C};
  EXPECT_EQ(p.sink.codes, codes);
  EXPECT_FALSE(p.keys.keyboard().shiftState().shift);
  EXPECT_FALSE(p.keys.scriptTyping());
}

TEST(KeyInput, TypesNoMoreThanTheKeyboardBufferHolds) {
  const std::string line = "R1R2R3R4R5R6R7R8R9R";  // 19 characters
  Prompt p;
  p.typist.add(Script{{line}});
  p.keys.lineInputStarts();
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_TRUE(p.keys.keyboard().full());
  std::string typed = p.read();
  EXPECT_EQ(typed.size(), KeyboardService::kCapacity);
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  typed += p.read();
  EXPECT_EQ(typed, line + "\r");
}

// Keys pressed while a line of the script is typed wait for its last line: they neither
// answer a wait between two of its lines (its help pages) nor join a line.
TEST(KeyInput, KeysPressedWhileAScriptIsTypedComeAfterItsLastLine) {
  Prompt p;
  p.typist.add(Script{{"u10", "help", "l20"}});
  p.keys.lineInputStarts();
  p.press('q');
  p.press('w');
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_EQ(p.read(), "u10\r");
  p.nextLine();
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_EQ(p.read(), "help\r");
  p.typist.lineReturned();
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kNothing);  // the help page waits for a new key
  p.press('z');
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
  p.keys.lineInputStarts();
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_EQ(p.read(), "l20\r");
  p.nextLine();
  EXPECT_FALSE(p.keys.scriptTyping());
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
  EXPECT_EQ(p.read(), "qw");
  EXPECT_EQ(p.keys.heldCount(), 0u);
}

// What a key that answers a wait between two lines leaves in the keyboard buffer is dropped
// when the next line starts; a break key among it still breaks, at that prompt.
TEST(KeyInput, KeysThatAnswerAWaitBetweenLinesStayOutOfTheNextLine) {
  Prompt p;
  p.typist.add(Script{{"help", "U1", "U2"}});
  p.keys.lineInputStarts();
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_EQ(p.read(), "help\r");
  p.typist.lineReturned();
  p.press('x');  // turns the page; its key stays in the buffer
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
  ASSERT_TRUE(p.keys.keyboard().keyWaiting());
  p.keys.lineInputStarts();
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_EQ(p.read(), "U1\r");
  p.typist.lineReturned();

  // A page turned with Ctrl held, then C: the keyboard service holds Ctrl from the press
  // that turned the page, so the C stores character 3 (a host that had not said Ctrl is
  // down when C went down).
  p.keys.hold(hostKey(kLeftCtrlUsage, HostKey::Kind::kPress), HostCtrl::kUp);
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
  p.press('c');
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
  p.keys.lineInputStarts();  // drops the 3, and keeps the break
  EXPECT_FALSE(p.keys.keyboard().keyWaiting());
  ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
  EXPECT_EQ(p.takeAll(), (std::vector<BufferedKey>{{3, 0x2E}}));
  EXPECT_FALSE(p.keys.scriptTyping());  // U2 is never typed
}

// Ctrl+C and Ctrl+Break pressed while a script is typed go ahead of its next keys once the
// line editor has read the keys in the buffer; nothing more of the script is typed, and
// the keys pressed before the break come after it.
TEST(KeyInput, BreakKeysGoAheadOfTheScriptsNextKeys) {
  struct Case {
    const char* name;
    void (*pressBreak)(KeyInput&);
    std::vector<uint8_t> codes;  // what the hook sees of the break
    BufferedKey key;             // what it stores
  };
  const Case kCases[] = {
      {"Ctrl+C",
       [](KeyInput& keys) {
         keys.hold(hostKey(kLeftCtrlUsage, HostKey::Kind::kPress), HostCtrl::kDown);
         keys.hold(letter('c', HostKey::Kind::kPress), HostCtrl::kDown);
         keys.hold(letter('c', HostKey::Kind::kRelease), HostCtrl::kDown);
         keys.hold(hostKey(kLeftCtrlUsage, HostKey::Kind::kRelease), HostCtrl::kDown);
       },
       {0x1D, 0x2E, 0xAE, 0x9D},
       {3, 0x2E}},
      {"Ctrl+Break",
       [](KeyInput& keys) {
         keys.hold(hostKey(kLeftCtrlUsage, HostKey::Kind::kPress), HostCtrl::kDown);
         keys.hold(hostKey(kPauseUsage, HostKey::Kind::kPress), HostCtrl::kDown);
         keys.hold(hostKey(kLeftCtrlUsage, HostKey::Kind::kRelease), HostCtrl::kDown);
       },
       {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D},
       {0, 0}},
      {"Ctrl+C as scan codes",
       [](KeyInput& keys) {
         for (const ScanEvent& code : pc::pressCtrlLetter('C')) keys.hold(code);
       },
       {0x1D, 0x2E, 0xAE, 0x9D},
       {3, 0x2E}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Prompt p;
    p.typist.add(Script{{"R1R2R3R4R5R6R7R8R9R", "U1"}});
    p.keys.lineInputStarts();
    ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
    ASSERT_TRUE(p.keys.keyboard().full());
    p.press('x');
    c.pressBreak(p.keys);
    EXPECT_EQ(p.wait(), KeyInput::Delivered::kNothing);  // the buffer is read first
    EXPECT_EQ(p.read(), "R1R2R3R4R5R6R7R");
    p.sink.codes.clear();
    ASSERT_EQ(p.wait(), KeyInput::Delivered::kScriptKeys);
    EXPECT_EQ(p.sink.codes, c.codes);
    EXPECT_EQ(p.takeAll(), std::vector<BufferedKey>{c.key});
    EXPECT_FALSE(p.keys.scriptTyping());
    // The keys after the break are the person's again, in the order pressed.
    EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
    EXPECT_EQ(p.read(), "x");
    EXPECT_FALSE(p.keys.keyboard().shiftState().ctrl);
  }
}

// Without a script the person's keys go straight on: a wait takes one even when the buffer
// is full (refused with the bell); a read of standard input takes what fits.
TEST(KeyInput, WithoutAScriptThePersonsKeysGoAsTheBufferHasRoom) {
  Prompt p;
  for (std::size_t i = 0; i < KeyboardService::kCapacity + 1; ++i)
    p.keys.hold(letter('a', HostKey::Kind::kPress), HostCtrl::kUp);
  EXPECT_TRUE(p.keys.deliverPersonKeys(p.sink));
  EXPECT_TRUE(p.keys.keyboard().full());
  EXPECT_FALSE(p.keys.deliverPersonKeys(p.sink));
  EXPECT_EQ(p.bells, 0);
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kPersonKeys);
  EXPECT_EQ(p.bells, 1);
  EXPECT_EQ(p.read(), std::string(KeyboardService::kCapacity, 'a'));
  EXPECT_EQ(p.wait(), KeyInput::Delivered::kNothing);
}

}  // namespace
}  // namespace pw
