/*
 * Converts both ways between Unicode text and code page 437, with one table of the upper 128 codes
 * serving both directions. Incoming UTF-8 is decoded one character at a time, each character is
 * looked up, and those without a code are dropped. The way back indexes the table by code and
 * encodes the result as UTF-8. Nothing is kept between calls; the caller's byte index carries the
 * position in the text.
 */
#include "ground/cp437.h"

#include <optional>

namespace pw {

namespace {

// The Unicode character of each code from 0x80 to 0xFF.
constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

std::optional<uint8_t> cp437OfCharacter(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  if (c == 0x2302) return 0x7F;  // the house glyph
  // Look-alikes that keyboards type for two of the code page's Greek letters.
  if (c == 0x03B2) return 0xE1;  // beta: the sharp s cell
  // Both look-alikes are one-way: code 0xE6 goes back to Unicode as the micro sign 0x00B5, not as
  // mu.
  if (c == 0x03BC) return 0xE6;  // mu: the micro sign cell
  // The position in the table is the code less 0x80: 0x00E9 stands at index 2, so it gives 0x82.
  for (int i = 0; i < 128; ++i)
    if (kHighHalf[i] == c) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

void appendCp437AsUtf8(uint8_t code, std::string& out) {
  const char32_t c = code < 0x7F ? code : code == 0x7F ? 0x2302 : kHighHalf[code - 0x80];
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Three bytes are enough, as no table entry exceeds 0xFFFF. Code 0xDB is 0x2588, written as E2
    // 96 88.
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::optional<char32_t> nextUtf8Character(std::string_view utf8, std::size_t& i) {
  const auto lead = static_cast<uint8_t>(utf8[i]);
  const int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
  // Length 0 means a continuation byte or a lead of 0xF8 and above; a sequence cut off by the end
  // of the text is refused here too, before its missing bytes are read.
  if (length == 0 || i + length > utf8.size()) {
    ++i;  // a stray byte
    return std::nullopt;
  }
  // The shift keeps just the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto cont = static_cast<uint8_t>(utf8[i + k]);
    if ((cont & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is read again as a start: C3
      // 41 gives none, then 'A'.
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i += length;
  return c;
}

std::vector<uint8_t> utf8ToCp437(std::string_view utf8) {
  std::vector<uint8_t> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<char32_t> c = nextUtf8Character(utf8, i);
    // The index has moved on even after a failure, so the loop still ends.
    if (!c) continue;
    if (const std::optional<uint8_t> code = cp437OfCharacter(*c)) out.push_back(*code);
  }
  return out;
}

}  // namespace pw
