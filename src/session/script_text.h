#pragma once
// A script's bytes as text that other programs read: every byte of 128 to 255 stands for
// its code page 437 character, which UTF-8 writes as two or three bytes; the others (the
// printable ASCII characters, Tab and the line ends) are themselves. Page addresses and
// the script inside a PNG carry a script in this form. Pure, for the page as well.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "session/script.h"

namespace pw {

// The UTF-8 text of a script's bytes. Bytes below 128 are copied as they are (0x7F as the
// house glyph it shows), so the text of a script file's bytes reads back to the same bytes.
std::string utf8OfScriptBytes(std::span<const uint8_t> bytes);

// The script's bytes of a UTF-8 text: each character's code page byte, control characters
// as their bytes (parseScript says which it refuses), and a byte-order mark that opens the
// text as the three bytes that a script file may open with. A malformed UTF-8 sequence or a
// character that the code page lacks is refused at its line and character (from 1, the
// mark not counted).
std::variant<std::vector<uint8_t>, ScriptProblem> scriptBytesOfUtf8(std::string_view utf8);

// The length of the well-formed UTF-8 sequence of two to four bytes that starts at `i`
// (no overlong form, no surrogate, nothing past U+10FFFF), or 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

}  // namespace pw
