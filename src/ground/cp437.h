#pragma once
// Typed text to code page 437: what a key typed in the user's layout gives the program,
// and the code page's characters back to Unicode for text shown outside the screen (the
// page's editor).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// The code page 437 codes of the characters of a UTF-8 string, in order. Characters that
// the code page lacks, control characters and malformed bytes give nothing.
std::vector<uint8_t> utf8ToCp437(std::string_view utf8);

// The character that starts at byte `i` of `utf8`; `i` moves past it. None for a malformed
// sequence, of which one byte is skipped. REQUIRES: i < utf8.size().
std::optional<char32_t> nextUtf8Character(std::string_view utf8, std::size_t& i);

// The code of one character: the printable ASCII characters are themselves, 0x7F is the
// house glyph, 0x80 to 0xFF their code page characters. None for anything else.
std::optional<uint8_t> cp437OfCharacter(char32_t c);

// The character a code from 0x20 to 0xFF shows, as UTF-8 appended to `out`; a code below
// 0x20 is appended as itself (Tab stays Tab).
void appendCp437AsUtf8(uint8_t code, std::string& out);

}  // namespace pw
