#include "session/script_link.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

struct LinkCase {
  const char* encoded;
  std::vector<std::string> lines;  // the script's lines, when it is accepted
  std::size_t line = 0;            // else where it is refused
  std::size_t column = 0;
};

TEST(ScriptLink, DecodesEscapesThenSplitsLikeAScriptFile) {
  const LinkCase kCases[] = {
      {"", {}},
      {"L10%0DU20", {"L10", "U20"}},
      {"L10%0D%0AU20%0A", {"L10", "U20"}},           // CR LF is one line end
      {"M%2B10%2C-5%20M+3,+4", {"M+10,-5 M+3,+4"}},  // '+' is a sign, never a space
      {"%e9%C9", {"\xE9\xC9"}},                      // bytes 128 to 255, either case
      {"%ZZ", {}, 1, 1},                             // not an escape
      {"L10%0AU%2", {}, 2, 2},                       // cut short at the end
      {"L10%0D%0AUU%", {}, 2, 3},
      {"C2%00", {}, 1, 3},  // decoded, but no key types byte 0
      {"%0D%7F", {}, 2, 1},
      {"%EF%BB%BFU1%0AR2", {"U1", "R2"}},  // a leading byte-order mark is skipped
      {"%EF%BB%BFC2%01", {}, 1, 3},        // and columns count from after it
      {"%EF%BB", {"\xEF\xBB"}},            // bytes that only begin a mark are characters
  };
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.encoded);
    const auto result = decodeScriptLink(c.encoded);
    if (c.line == 0) {
      ASSERT_TRUE(std::holds_alternative<Script>(result));
      EXPECT_EQ(std::get<Script>(result).copyLines(), c.lines);
    } else {
      ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
      const ScriptProblem& problem = std::get<ScriptProblem>(result);
      EXPECT_EQ(problem.line, c.line);
      EXPECT_EQ(problem.column, c.column);
      EXPECT_FALSE(problem.reason.empty());
    }
  }
}

TEST(ScriptLink, AcceptsALineOfTheLongestLengthOnly) {
  const std::string longest(kScriptLineLimit, 'U');
  EXPECT_TRUE(std::holds_alternative<Script>(decodeScriptLink(longest)));
  const auto refused = decodeScriptLink(longest + "%55");
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(refused));
  EXPECT_EQ(std::get<ScriptProblem>(refused).column, kScriptLineLimit + 1);
}

TEST(ScriptLink, EncodesBytesSoThatDecodingGivesTheSameLines) {
  // The blank, '%', '#' and the line ends are escaped; the drawing language's signs and
  // commas stay readable; a byte of 128 to 255 is escaped as itself.
  EXPECT_EQ(encodeScriptLink(std::vector<uint8_t>{'C', '1', '4', ' ', 'M', '+', '1', ',', '-', '5',
                                                  ';', '\n', '%', '#', 0x82}),
            "C14%20M+1,-5;%0A%25%23%82");
  // Every byte a script line may hold (224 of them, under the 255 a line takes).
  std::string every;
  for (int byte = 0; byte < 256; ++byte)
    if (isScriptByte(static_cast<uint8_t>(byte))) every.push_back(static_cast<char>(byte));
  const std::string text = every + "\r\nU10";
  const auto decoded = decodeScriptLink(
      encodeScriptLink({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
  ASSERT_TRUE(std::holds_alternative<Script>(decoded));
  EXPECT_EQ(std::get<Script>(decoded).copyLines(), (std::vector<std::string>{every, "U10"}));
}

}  // namespace
}  // namespace pw
