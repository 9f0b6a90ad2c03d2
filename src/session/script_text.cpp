/*
 * Converts script bytes to UTF-8 text and back through code page 437. On the way back each
 * sequence is checked for form before its character is looked up, and the first that fails ends
 * the conversion with its line and column.
 */
#include "session/script_text.h"

#include <cstdio>
#include <optional>

#include "ground/cp437.h"

namespace pw {

std::string utf8OfScriptBytes(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const uint8_t byte : bytes) {
    if (byte < 0x7F)
      text.push_back(static_cast<char>(byte));
    else
      appendCp437AsUtf8(byte, text);
  }
  return text;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<uint8_t>(text[i + k]); };
  const uint8_t lead = at(0);
  // The range the second byte must lie in, by lead byte: it rules out the overlong forms
  // (E0, F0), the surrogates (ED) and what lies past U+10FFFF (F4).
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // ASCII, stray continuation bytes, C0 and C1 (which could only begin overlong forms) and F5
    // upwards.
    return 0;
  }
  // Must come before the bytes after the lead are looked at: a sequence cut off by the end of the
  // text would be read past it.
  if (i + length > text.size()) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return length;
}

std::variant<std::vector<uint8_t>, ScriptProblem> scriptBytesOfUtf8(std::string_view utf8) {
  std::vector<uint8_t> bytes;
  bytes.reserve(utf8.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(lead);
      ++i;
      // Line ends as a script file has them: LF, CR LF or CR.
      if (lead == '\r' || (lead == '\n' && (i < 2 || utf8[i - 2] != '\r'))) {
        // `i` is already past the character, so `i - 2` is the byte before an LF. In CR LF the CR
        // counts the line and the LF changes neither count.
        ++line;
        column = 1;
      } else if (lead != '\n') {
        ++column;
      }
      continue;
    }
    const std::size_t length = utf8SequenceLength(utf8, i);
    if (length == 0) return ScriptProblem{line, column, "the text is not well-formed UTF-8"};
    std::size_t next = i;
    // A length above 0 means the sequence is well-formed, hence no check before the dereference.
    const char32_t c = *nextUtf8Character(utf8, next);
    if (c == 0xFEFF && i == 0) {
      // A leading mark stays as its three bytes, which a ScriptReader then drops, and takes no
      // column. Anywhere else U+FEFF is looked up like other characters.
      bytes.insert(bytes.end(), std::begin(kByteOrderMark), std::end(kByteOrderMark));
    } else if (const std::optional<uint8_t> code = cp437OfCharacter(c)) {
      bytes.push_back(*code);
      ++column;
    } else {
      char reason[80];
      std::snprintf(reason, sizeof reason, "character U+%04X is not in code page 437",
                    static_cast<unsigned>(c));
      return ScriptProblem{line, column, reason};
    }
    i += length;
  }
  return bytes;
}

}  // namespace pw
