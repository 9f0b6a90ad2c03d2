#include "session/script_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/zlib/compressed_link.h"

namespace pw {
namespace {

struct LinkCase {
  const char* encoded;
  std::vector<std::string> lines;  // the script's lines, when it is accepted
  std::size_t line = 0;            // else where it is refused
  std::size_t column = 0;
};

void expectAnswer(const std::variant<Script, ScriptProblem>& result, const LinkCase& c) {
  if (c.line == 0) {
    ASSERT_TRUE(std::holds_alternative<Script>(result)) << std::get<ScriptProblem>(result).reason;
    EXPECT_EQ(std::get<Script>(result).copyLines(), c.lines);
  } else {
    ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
    const ScriptProblem& problem = std::get<ScriptProblem>(result);
    EXPECT_EQ(problem.line, c.line);
    EXPECT_EQ(problem.column, c.column);
    EXPECT_FALSE(problem.reason.empty());
  }
}

std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(ScriptLink, DecodesEscapesThenSplitsLikeAScriptFile) {
  const LinkCase kCases[] = {
      {"", {}},
      {"L10%0DU20", {"L10", "U20"}},
      {"L10%0D%0AU20%0A", {"L10", "U20"}},           // CR LF is one line end
      {"M%2B10%2C-5%20M+3,+4", {"M+10,-5 M+3,+4"}},  // '+' is a sign, never a space
      {"%ZZ", {}, 1, 1},                             // not an escape
      {"L10%0AU%2", {}, 2, 2},                       // cut short at the end
      {"L10%0D%0AUU%", {}, 2, 3},
      {"C2%00", {}, 1, 3},  // decoded, but no key types byte 0
      {"%0D%7F", {}, 2, 1},
      {"%EF%BB%BFU1%0AR2", {"U1", "R2"}},  // a leading byte-order mark is skipped
      {"%EF%BB%BFC2%01", {}, 1, 3},        // and columns count from after it
  };
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.encoded);
    expectAnswer(decodeScriptLink(c.encoded), c);
  }
}

TEST(ScriptLink, ReadsTheTextAsUtf8AndOlderAddressesAsTheirBytes) {
  const LinkCase kCases[] = {
      // What encodeURIComponent writes of "R1 é": é is the code page's byte 0x82.
      {"R1%20%C3%A9", {"R1 \x82"}},
      {"%E2%95%94%E2%95%90%E2%95%97", {"\xC9\xCD\xBB"}},  // ╔═╗, three bytes each in UTF-8
      {"%c3%a9", {"\x82"}},                               // hex digits of either case
      // An older address: each byte of 128 to 255 one escape, none a UTF-8 sequence.
      {"R1%20%82", {"R1 \x82"}},
      {"%e9%C9", {"\xE9\xC9"}},
      {"%EF%BB", {"\xEF\xBB"}},  // bytes that only begin a mark (or a sequence) are characters
      {"%C0%80", {"\xC0\x80"}},  // an overlong form is no UTF-8 sequence
      // Both in one address: neither form, refused at the first byte of no sequence (é
      // is the first character).
      {"%C3%A9%82", {}, 1, 2},
      {"U1%0A%C3%A9R%C3", {}, 2, 3},
      // A character that the code page lacks (€, U+20AC).
      {"C2%20%E2%82%AC", {}, 1, 4},
      // An escape cut short after a UTF-8 character, which counts as one.
      {"%C3%A9%4", {}, 1, 2},
  };
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.encoded);
    expectAnswer(decodeScriptLink(c.encoded), c);
  }
}

TEST(ScriptLink, AcceptsALineOfTheLongestLengthOnly) {
  const std::string longest(kScriptLineLimit, 'U');
  EXPECT_TRUE(std::holds_alternative<Script>(decodeScriptLink(longest)));
  const auto refused = decodeScriptLink(longest + "%55");
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(refused));
  EXPECT_EQ(std::get<ScriptProblem>(refused).column, kScriptLineLimit + 1);
}

TEST(ScriptLink, EncodesTheTextSoThatDecodingGivesTheSameLines) {
  // The blank, '%', '#' and the line ends are escaped; the drawing language's signs and
  // commas stay readable; a byte of 128 to 255 is its character's UTF-8, escaped.
  EXPECT_EQ(encodeScriptLink(std::vector<uint8_t>{'C', '1', '4', ' ', 'M', '+', '1', ',', '-', '5',
                                                  ';', '\n', '%', '#', 0x82}),
            "C14%20M+1,-5;%0A%25%23%C3%A9");
  // Every byte a script line may hold (224 of them, under the 255 a line takes).
  std::string every;
  for (int byte = 0; byte < 256; ++byte)
    if (isScriptByte(static_cast<uint8_t>(byte))) every.push_back(static_cast<char>(byte));
  const std::string text = every + "\r\nU10";
  const std::vector<std::string> lines = {every, "U10"};
  const auto decoded = decodeScriptLink(encodeScriptLink(bytesOf(text)));
  ASSERT_TRUE(std::holds_alternative<Script>(decoded));
  EXPECT_EQ(std::get<Script>(decoded).copyLines(), lines);
  const auto inflated = decodeCompressedLink(encodeCompressedLink(bytesOf(text)));
  ASSERT_TRUE(std::holds_alternative<Script>(inflated));
  EXPECT_EQ(std::get<Script>(inflated).copyLines(), lines);
}

TEST(CompressedLink, IsRawDeflateInBase64Url) {
  // The empty script: one final block of fixed codes holding only its end (bits 1, 01 and
  // seven 0s: the bytes 03 00), "AwA" in base64url.
  EXPECT_EQ(encodeCompressedLink({}), "AwA");
  EXPECT_EQ(pageLinkOf("https://example.org/p/", {}), "https://example.org/p/#z=AwA");
  // The bytes that Chromium's CompressionStream('deflate-raw') gave for "C14 R40\n" (hex
  // 73 36 34 51 08 32 31 e0 02 00), in base64url.
  EXPECT_EQ(encodeCompressedLink(bytesOf("C14 R40\n")), "czY0UQgyMeACAA");
}

TEST(CompressedLink, DecodesOrSaysWhyNot) {
  const LinkCase kAccepted[] = {
      {"AwA", {}},
      {"AwA=", {}},  // padding is allowed
      {"czY0UQgyMeACAA", {"C14 R40"}},
  };
  for (const LinkCase& c : kAccepted) {
    SCOPED_TRACE(c.encoded);
    expectAnswer(decodeCompressedLink(c.encoded), c);
  }
  // Refused as a whole: line and column 0.
  const char* const kRefused[] = {
      "czY0UQgyMeAC",      // cut short
      "czY0UQgyMeACAAAA",  // data after the end of the stream
      "czY0UQ$yMeACAA",    // not base64url
      "czY0UQgyMeACA",     // no whole number of bytes
      "_____w",            // not deflate data (block type 3)
  };
  for (const char* encoded : kRefused) {
    SCOPED_TRACE(encoded);
    const auto result = decodeCompressedLink(encoded);
    ASSERT_TRUE(std::holds_alternative<ScriptProblem>(result));
    const ScriptProblem& problem = std::get<ScriptProblem>(result);
    EXPECT_EQ(problem.line, 0u);
    EXPECT_EQ(problem.column, 0u);
    EXPECT_FALSE(problem.reason.empty());
  }
}

TEST(CompressedLink, ChecksTheInflatedBytesAsAScriptFileAsTheyCome) {
  // A line of 100,000 U's is refused at its 256th character, as a script file's would be,
  // without inflating the rest; a byte no key types is refused where it stands.
  EXPECT_EQ(std::get<ScriptProblem>(
                decodeCompressedLink(encodeCompressedLink(bytesOf(std::string(100'000, 'U')))))
                .column,
            kScriptLineLimit + 1);
  const ScriptProblem problem =
      std::get<ScriptProblem>(decodeCompressedLink(encodeCompressedLink(bytesOf("C2\nR1\x01"))));
  EXPECT_EQ(problem, (ScriptProblem{2, 3, problem.reason}));
}

}  // namespace
}  // namespace pw
