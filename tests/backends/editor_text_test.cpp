#include "backends/web/editor_text.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

struct TextCase {
  const char* utf8;
  std::vector<std::string> lines;  // the script, when the text can be typed
  std::size_t line = 0;            // else where it cannot
  std::size_t column = 0;
  const char* reason = "";
};

TEST(EditorText, IsTypedAsAScriptFileWithTheSameCharacters) {
  const TextCase kCases[] = {
      {"", {}},
      {"U10\nR5\n", {"U10", "R5"}},
      {"U10\n\n", {"U10", ""}},
      {"C2\tBM1,2", {"C2\tBM1,2"}},  // a Tab is the Tab key
      // The code page's characters are their bytes: é 0x82, the light shade 0xB0.
      {"\xC3\xA9\xE2\x96\x91", {"\x82\xB0"}},
      // Columns count characters, not UTF-8 bytes: the euro sign is the third.
      {"\xC3\xA9U\xE2\x82\xAC", {}, 1, 3, "character U+20AC"},
      {"U1\nR\x01", {}, 2, 2, "byte 1 (0x01)"},  // what parseScript refuses
      {"U1\n\x7F", {}, 2, 1, "byte 127"},
      // ∩╗┐ are the bytes of a byte-order mark, EF BB BF: typed as characters, not dropped.
      {"\xE2\x88\xA9\xE2\x95\x97\xE2\x94\x90R5", {"\xEF\xBB\xBFR5"}},
  };
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.utf8);
    const auto result = scriptOfEditorText(c.utf8);
    if (c.line == 0) {
      ASSERT_TRUE(std::holds_alternative<EditorScript>(result));
      EXPECT_EQ(std::get<EditorScript>(result).script.copyLines(), c.lines);
    } else {
      ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
      const ScriptProblem& problem = std::get<ScriptProblem>(result);
      EXPECT_EQ(problem.line, c.line);
      EXPECT_EQ(problem.column, c.column);
      EXPECT_NE(problem.reason.find(c.reason), std::string::npos) << problem.reason;
    }
  }
}

TEST(EditorText, ALineOf255CharactersIsTheLongestTyped) {
  // é is two bytes of UTF-8 but one character, one byte of the script.
  std::string longest;
  for (std::size_t i = 0; i < kScriptLineLimit; ++i) longest += "\xC3\xA9";
  EXPECT_TRUE(std::holds_alternative<EditorScript>(scriptOfEditorText(longest)));
  const auto refused = scriptOfEditorText("U1\n" + longest + "U");
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(refused));
  EXPECT_EQ(std::get<ScriptProblem>(refused).line, 2u);
  EXPECT_EQ(std::get<ScriptProblem>(refused).column, kScriptLineLimit + 1);
}

TEST(EditorText, AFileShownInTheEditorReadsBackAsTheSameScript) {
  // CR, CR LF and LF ends become LF; the last line ends only when the file ended it.
  struct FileCase {
    std::string bytes;
    const char* text;
  };
  const FileCase kCases[] = {
      {"U10\r\nR5\rD3\n", "U10\nR5\nD3\n"},
      {"U10\nR5", "U10\nR5"},
      {"\x82\tL1\n\n", "\xC3\xA9\tL1\n\n"},
      // Code-page characters amid ASCII and at a line's end: é 0x82, the light shade 0xB0.
      {"R1\x82L1\xB0\nU2", "R1\xC3\xA9L1\xE2\x96\x91\nU2"},
  };
  for (const FileCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                         c.bytes.size());
    const auto parsed = parseScript(bytes);
    ASSERT_TRUE(std::holds_alternative<Script>(parsed));
    const std::string text = editorTextOfScript(bytes, std::get<Script>(parsed));
    EXPECT_EQ(text, c.text);
    const auto again = scriptOfEditorText(text);
    ASSERT_TRUE(std::holds_alternative<EditorScript>(again));
    EXPECT_EQ(std::get<EditorScript>(again).script, std::get<Script>(parsed));
  }
}

}  // namespace
}  // namespace pw
