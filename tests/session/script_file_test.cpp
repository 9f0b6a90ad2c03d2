#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/script.h"

namespace pw {
namespace {

std::variant<Script, ScriptProblem> parse(std::string_view text) {
  return parseScript(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A file and the lines it holds.
struct LinesCase {
  std::string_view text;
  std::vector<std::string> lines;
};

void expectLines(std::span<const LinesCase> cases) {
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const auto result = parse(c.text);
    ASSERT_TRUE(std::holds_alternative<Script>(result));
    EXPECT_EQ(std::get<Script>(result).copyLines(), c.lines);
  }
}

TEST(ScriptFile, EveryLineEndKindEndsALine) {
  const LinesCase kCases[] = {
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
  expectLines(kCases);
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

// A Tab is typed as the Tab key: blanks up to the next multiple of 8 characters. A line is
// refused where its blanks and characters pass 255, the most the prompt takes, at the
// character of the file that passes it; columns count the file's characters, a Tab as one.
TEST(ScriptFile, TabsCountAsTheBlanksTheyBecome) {
  struct Case {
    std::string line;
    std::size_t refusedAt;  // the column refused; 0: the line is taken
  };
  const std::string tabs31(31, '\t');  // 31 * 8 = 248 places
  const Case kCases[] = {
      {tabs31 + "R1 U123", 0},               // 248 + 7 = 255
      {tabs31 + "R1 U1234", 39},             // 256: the 4, after 31 Tabs and 7 characters
      {std::string(32, '\t'), 32},           // the 32nd Tab would end at 256
      {"U" + tabs31 + "1234567", 0},         // U to 1, its Tab to 8, 30 more to 248, then 7
      {std::string(247, 'U') + "\t", 0},     // 247 + 1 = 248
      {std::string(248, 'U') + "\t", 249},   // 248 + 8 = 256
      {std::string(250, 'U') + "\tR", 251},  // 250 + 6 = 256
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    const auto result = parse("R1\n" + c.line + "\nR2\n");
    if (c.refusedAt == 0) {
      ASSERT_TRUE(std::holds_alternative<Script>(result));
      EXPECT_EQ(std::get<Script>(result).copyLines().at(1), c.line);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
    const ScriptProblem& problem = std::get<ScriptProblem>(result);
    EXPECT_EQ(problem.line, 2u);
    EXPECT_EQ(problem.column, c.refusedAt);
    EXPECT_NE(problem.reason.find("255"), std::string::npos);
    EXPECT_NE(problem.reason.find("tab"), std::string::npos) << problem.reason;
  }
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

// A UTF-8 byte-order mark opens the file only at its very start and is no part of the first
// line; bytes that only begin one, or a mark further on, are characters of a line (128 to
// 255 stand for code-page-437 glyphs), so they are kept.
TEST(ScriptFile, LeadingByteOrderMarkIsDropped) {
  const LinesCase kCases[] = {
      {"\xEF\xBB\xBFU1\r\nR2", {"U1", "R2"}},
      {"\xEF\xBB\xBF", {}},                                // the mark alone: an empty file
      {"\xEF\xBB\xBF\n", {""}},                            // then one empty line
      {"\xEF\xBBU1", {"\xEF\xBBU1"}},                      // two bytes of it are characters
      {"\xEF", {"\xEF"}},                                  // and so is one
      {"U1\n\xEF\xBB\xBFR2", {"U1", "\xEF\xBB\xBFR2"}},    // not at the start
      {"\xEF\xBB\xBF\xEF\xBB\xBFU1", {"\xEF\xBB\xBFU1"}},  // only the first is dropped
  };
  expectLines(kCases);
  // Columns count from after the mark: the bad byte is the first line's third character.
  const auto refused = parse("\xEF\xBB\xBFU1\x01");
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(refused));
  EXPECT_EQ(std::get<ScriptProblem>(refused),
            (ScriptProblem{1, 3, std::get<ScriptProblem>(refused).reason}));
}

// A file read in pieces gives the answer of the whole file, whatever the pieces, and the
// reader stops at the first refused byte: what follows it is never looked at.
TEST(ScriptFile, ReaderInPiecesMatchesTheWholeFileAndStopsAtTheFirstRefusal) {
  const std::string text = "\xEF\xBB\xBFU1\r\nR2\rD3\n" + std::string(255, 'L') + "\r\n\tM1,1";
  const auto whole = parse(text);
  ASSERT_TRUE(std::holds_alternative<Script>(whole));
  for (std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
    SCOPED_TRACE(piece);
    ScriptReader reader;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      const std::size_t n = std::min(piece, text.size() - at);
      ASSERT_TRUE(reader.read({reinterpret_cast<const uint8_t*>(text.data()) + at, n}));
    }
    EXPECT_EQ(reader.finish(), whole);
  }
  ScriptReader reader;
  const std::string bad("U1\n\0", 4);
  EXPECT_FALSE(reader.read({reinterpret_cast<const uint8_t*>(bad.data()), bad.size()}));
  // Anything after the refusal is not read: even a file of a gigabyte ends here.
  const std::string more = "R2\n";
  EXPECT_FALSE(reader.read({reinterpret_cast<const uint8_t*>(more.data()), more.size()}));
  const auto result = reader.finish();
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
  EXPECT_EQ(std::get<ScriptProblem>(result).line, 2u);
  EXPECT_EQ(std::get<ScriptProblem>(result).column, 1u);
}

// The size limit refuses the file at the first byte past it, at that byte's line and
// column; a file of exactly the limit passes. (A small limit stands in for the 1 GiB one.)
TEST(ScriptFile, FileLongerThanTheLimitIsRefusedAtTheFirstByteOverIt) {
  const std::string text = "U1\nR22\n";  // 7 bytes
  const auto read = [&](std::size_t limit) {
    ScriptReader reader(limit);
    reader.read({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return reader.finish();
  };
  EXPECT_TRUE(std::holds_alternative<Script>(read(7)));
  const auto over = read(5);  // byte 6 is the second 2 of "R22": line 2, column 3
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(over));
  EXPECT_EQ(std::get<ScriptProblem>(over).line, 2u);
  EXPECT_EQ(std::get<ScriptProblem>(over).column, 3u);
  EXPECT_NE(std::get<ScriptProblem>(over).reason.find("longer than 5 bytes"), std::string::npos);
  EXPECT_EQ(kScriptSizeLimit, std::size_t{1} << 30);
}

// Lines are kept as their bytes with a length each; every one reads back, across the
// groups of 16 whose starts are stored.
TEST(ScriptFile, EveryLineOfALongScriptReadsBack) {
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back(
        std::string(static_cast<std::size_t>(i % 256), static_cast<char>('A' + i % 26)));
    text += lines.back() + "\n";
  }
  const auto result = parse(text);
  ASSERT_TRUE(std::holds_alternative<Script>(result));
  const Script& script = std::get<Script>(result);
  ASSERT_EQ(script.lineCount(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(script.line(i), lines[i]) << i;
  EXPECT_EQ(Script(lines), script);
}

}  // namespace
}  // namespace pw
