#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "session/script.h"

namespace pw {
namespace {

std::variant<Script, ScriptProblem> parse(std::string_view text) {
  return parseScript(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(ScriptFile, EveryLineEndKindEndsALine) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string_view text;
    Lines lines;
  };
  const Case kCases[] = {
      {"", {}},
      {"U1", {"U1"}},                                  // the last line needs no end
      {"U1\nR2\n", {"U1", "R2"}},                      // LF
      {"U1\r\nR2\r\n", {"U1", "R2"}},                  // CR LF is one end
      {"U1\rR2\r", {"U1", "R2"}},                      // CR
      {"U1\r\nR2\nD3\rL4", {"U1", "R2", "D3", "L4"}},  // mixed in one file
      {"\n\n", {"", ""}},                              // empty lines are lines
      {"\r\n\r", {"", ""}},                            // CR LF, then a CR of its own
      {"a\n\rb", {"a", "", "b"}},                      // LF CR is two ends
      {"a\r\r\nb", {"a", "", "b"}},                    // CR, then CR LF
      {" help \n", {" help "}},                        // blanks are kept
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const auto result = parse(c.text);
    ASSERT_TRUE(std::holds_alternative<Script>(result));
    EXPECT_EQ(std::get<Script>(result).copyLines(), c.lines);
  }
}

TEST(ScriptFile, TabAndHighBytesAreKept) {
  const auto result = parse("\tU1\x80\xE9\xFF\n");
  ASSERT_TRUE(std::holds_alternative<Script>(result));
  EXPECT_EQ(std::get<Script>(result).copyLines(), std::vector<std::string>{"\tU1\x80\xE9\xFF"});
}

TEST(ScriptFile, LineOf255CharactersIsTakenAnd256Refused) {
  const std::string longest(255, 'U');
  const auto ok = parse("R1\n" + longest + "\r\n");
  ASSERT_TRUE(std::holds_alternative<Script>(ok));
  EXPECT_EQ(std::get<Script>(ok).copyLines().at(1), longest);

  const auto refused = parse("R1\n" + longest + "U\r\nR1");
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(refused));
  const ScriptProblem& problem = std::get<ScriptProblem>(refused);
  EXPECT_EQ(problem.line, 2u);
  EXPECT_EQ(problem.column, 256u);  // the first character past the most the prompt takes
  EXPECT_NE(problem.reason.find("255"), std::string::npos);
}

// Every byte a key cannot type refuses the file, at its line and column; the reason names
// the byte.
TEST(ScriptFile, BytesNoKeyTypesAreRefusedWhereTheyStand) {
  std::vector<uint8_t> refused;
  for (int b = 0; b < 32; ++b)
    if (b != 9 && b != 10 && b != 13) refused.push_back(static_cast<uint8_t>(b));
  refused.push_back(127);
  ASSERT_EQ(refused.size(), 30u);  // 0-8, 11, 12, 14-31 (29) and 127
  for (uint8_t byte : refused) {
    SCOPED_TRACE(static_cast<int>(byte));
    std::string text = "U1\r\nM1,2\nR2";
    text.push_back(static_cast<char>(byte));
    text += "X\n";
    const auto result = parse(text);
    ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
    const ScriptProblem& problem = std::get<ScriptProblem>(result);
    EXPECT_EQ(problem.line, 3u);
    EXPECT_EQ(problem.column, 3u);
    EXPECT_NE(problem.reason.find(std::to_string(byte)), std::string::npos) << problem.reason;
  }
}

TEST(ScriptFile, FirstProblemInTheFileIsTheOneReported) {
  const auto result = parse(std::string("ab\x01\n") + std::string(300, 'U') + "\x02");
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
  EXPECT_EQ(std::get<ScriptProblem>(result).line, 1u);
  EXPECT_EQ(std::get<ScriptProblem>(result).column, 3u);
}

}  // namespace
}  // namespace pw
