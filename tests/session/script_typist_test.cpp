#include "session/script_typist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/pc_keys.h"
#include "platform/keyboard_service.h"
#include "support/recording_sink.h"

namespace pw {
namespace {

Script lines(std::vector<std::string> text) { return Script{std::move(text)}; }

std::vector<BufferedKey> takeAll(KeyboardService& keyboard) {
  std::vector<BufferedKey> keys;
  while (std::optional<BufferedKey> key = keyboard.takeKey()) keys.push_back(*key);
  return keys;
}

// The keys a person typing the characters stores, as the US layout gives them.
TEST(ScriptTypist, TypesEachCharacterAsItsKeyAndEndsTheLineWithEnter) {
  ScriptTypist typist;
  typist.add(lines({"uR\t\xE9"}));
  KeyboardService keyboard;
  RecordingSink hook;
  EXPECT_TRUE(typist.typeKeys(keyboard, hook));
  const std::vector<BufferedKey> expected = {
      {'u', 0x16}, {'R', 0x13}, {9, 0x0F}, {0xE9, 0}, {13, 0x1C}};
  EXPECT_EQ(takeAll(keyboard), expected);
  // The hook saw the strokes: u, then Shift around R, then Tab, the text-only code, Enter.
  const std::vector<uint8_t> codes = {0x16, 0x96, 0x2A, 0x13, 0x93, 0xAA,
                                      0x0F, 0x8F, 0x00, 0x1C, 0x9C};
  EXPECT_EQ(hook.codes, codes);
  EXPECT_FALSE(keyboard.shiftState().shift);
  EXPECT_FALSE(typist.typing());
}

// One line at a time: nothing past a line's Enter until the prompt has returned that line
// and reads the next one, so a help page (a wait between two lines) sees no script key.
TEST(ScriptTypist, WaitsForThePromptBetweenLines) {
  ScriptTypist typist;
  typist.add(lines({"help", "U1"}));
  KeyboardService keyboard;
  RecordingSink hook;
  // Before the first prompt (the start-up pause) the first line may be typed.
  ASSERT_TRUE(typist.typeKeys(keyboard, hook));
  EXPECT_EQ(takeAll(keyboard).size(), 5u);
  EXPECT_FALSE(typist.typeKeys(keyboard, hook));
  EXPECT_FALSE(typist.betweenLines());  // "help" and its Enter wait for the first prompt
  typist.lineInputStarts();
  EXPECT_FALSE(typist.typeKeys(keyboard, hook));  // "help" is not returned yet
  EXPECT_FALSE(typist.betweenLines());
  EXPECT_EQ(typist.lineReturned(), (ScriptLineOrigin{0, 1}));
  EXPECT_TRUE(typist.betweenLines());
  EXPECT_FALSE(typist.typeKeys(keyboard, hook));  // the help pages
  typist.lineInputStarts();
  ASSERT_TRUE(typist.typeKeys(keyboard, hook));
  const std::vector<BufferedKey> expected = {{'U', 0x16}, {'1', 0x02}, {13, 0x1C}};
  EXPECT_EQ(takeAll(keyboard), expected);
  EXPECT_EQ(typist.lineReturned(), (ScriptLineOrigin{0, 2}));
  EXPECT_FALSE(typist.typing());
  typist.lineInputStarts();
  EXPECT_FALSE(typist.typeKeys(keyboard, hook));
  EXPECT_EQ(typist.lineReturned(), std::nullopt);  // a line the typist did not type
}

TEST(ScriptTypist, TypesNoMoreThanTheKeyboardBufferHolds) {
  const std::string line = "R1R2R3R4R5R6R7R8R9R";  // 19 characters
  ScriptTypist typist;
  typist.add(lines({line}));
  KeyboardService keyboard;
  RecordingSink hook;
  typist.lineInputStarts();
  ASSERT_TRUE(typist.typeKeys(keyboard, hook));
  EXPECT_TRUE(keyboard.full());
  std::string typed;
  for (const BufferedKey& key : takeAll(keyboard)) typed.push_back(static_cast<char>(key.charCode));
  EXPECT_EQ(typed.size(), KeyboardService::kCapacity);
  ASSERT_TRUE(typist.typeKeys(keyboard, hook));
  for (const BufferedKey& key : takeAll(keyboard)) typed.push_back(static_cast<char>(key.charCode));
  EXPECT_EQ(typed, line + "\r");
}

TEST(ScriptTypist, ScriptsFollowOneAnotherAndEmptyOnesAreSkipped) {
  ScriptTypist typist;
  typist.add(lines({}));
  typist.add(lines({"", "D2"}));
  typist.add(lines({}));
  typist.add(lines({"E3"}));
  KeyboardService keyboard;
  RecordingSink hook;
  std::vector<ScriptLineOrigin> origins;
  std::string typed;
  while (typist.typing()) {
    typist.lineInputStarts();
    ASSERT_TRUE(typist.typeKeys(keyboard, hook));
    for (const BufferedKey& key : takeAll(keyboard))
      typed.push_back(static_cast<char>(key.charCode));
    origins.push_back(typist.lineReturned().value());
  }
  EXPECT_EQ(typed, "\rD2\rE3\r");
  const std::vector<ScriptLineOrigin> expected = {{1, 1}, {1, 2}, {3, 1}};
  EXPECT_EQ(origins, expected);
}

}  // namespace
}  // namespace pw
