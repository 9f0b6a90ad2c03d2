#include "keys/script_typist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

Script lines(std::vector<std::string> text) { return Script{std::move(text)}; }

// Every byte the typist gives now, as a keyboard that never fills takes them; Enter as '\r'.
std::string typeAll(ScriptTypist& typist) {
  std::string typed;
  while (const std::optional<uint8_t> byte = typist.nextByte()) {
    typed.push_back(static_cast<char>(*byte));
    typist.byteTyped();
  }
  return typed;
}

// The bytes of a line as they are (Tab and code-page-437 characters too), then Enter.
TEST(ScriptTypist, GivesEachByteOfALineAndThenEnter) {
  ScriptTypist typist;
  typist.add(lines({"uR\t\xE9"}));
  EXPECT_EQ(typeAll(typist), "uR\t\xE9\r");
  EXPECT_FALSE(typist.typing());
}

// One line at a time: nothing past a line's Enter until the prompt has returned that line
// and reads the next one, so a help page (a wait between two lines) sees no script key.
TEST(ScriptTypist, WaitsForThePromptBetweenLines) {
  ScriptTypist typist;
  typist.add(lines({"help", "U1"}));
  // Before the first prompt (the start-up pause) the first line may be typed.
  EXPECT_EQ(typeAll(typist), "help\r");
  EXPECT_FALSE(typist.betweenLines());  // "help" and its Enter wait for the first prompt
  typist.lineInputStarts();
  EXPECT_EQ(typeAll(typist), "");  // "help" is not returned yet
  EXPECT_FALSE(typist.betweenLines());
  EXPECT_EQ(typist.lineReturned(), (ScriptLineOrigin{0, 1, "help"}));
  EXPECT_TRUE(typist.betweenLines());
  EXPECT_EQ(typeAll(typist), "");  // the help pages
  typist.lineInputStarts();
  EXPECT_EQ(typeAll(typist), "U1\r");
  EXPECT_EQ(typist.lineReturned(), (ScriptLineOrigin{0, 2, "U1"}));
  EXPECT_FALSE(typist.typing());
  typist.lineInputStarts();
  EXPECT_EQ(typeAll(typist), "");
  EXPECT_EQ(typist.lineReturned(), std::nullopt);  // a line the typist did not type
}

TEST(ScriptTypist, ScriptsFollowOneAnotherAndEmptyOnesAreSkipped) {
  ScriptTypist typist;
  typist.add(lines({}));
  typist.add(lines({"", "D2"}));
  typist.add(lines({}));
  typist.add(lines({"E3"}));
  std::vector<ScriptLineOrigin> origins;
  std::string typed;
  while (typist.typing()) {
    typist.lineInputStarts();
    const std::string line = typeAll(typist);
    ASSERT_FALSE(line.empty());
    typed += line;
    origins.push_back(typist.lineReturned().value());
  }
  EXPECT_EQ(typed, "\rD2\rE3\r");
  const std::vector<ScriptLineOrigin> expected = {{1, 1, ""}, {1, 2, "D2"}, {3, 1, "E3"}};
  EXPECT_EQ(origins, expected);
  // Each origin holds its line as the script does, for a column counted in the file.
  std::vector<std::string_view> texts;
  for (const ScriptLineOrigin& origin : origins) texts.push_back(origin.text);
  EXPECT_EQ(texts, (std::vector<std::string_view>{"", "D2", "E3"}));
}

}  // namespace
}  // namespace pw
