#pragma once
// The PC keyboard's US layout and whole key strokes as scan codes with the keys the keyboard
// service stores for them (character code, key code), built on the codes of
// platform/pc_codes.h. Shared by every backend, the typing of scripts and the tests.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_codes.h"
#include "platform/platform.h"

namespace pw::pc {

// The US layout: the keys of the main block that type a character, row by row from the
// first make code of the row, unshifted and shifted. The only copy of the layout; the key
// tables of the backends and the tests' key strokes are built from it.
struct UsLayoutRow {
  uint8_t firstCode;
  std::string_view plain;
  std::string_view shifted;
};
inline constexpr UsLayoutRow kUsLayout[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// The make code of a printable ASCII character on the US layout, and whether Shift gives it.
struct AsciiKey {
  uint8_t scanCode;
  bool shifted;
};
constexpr std::optional<AsciiKey> asciiKey(char ch) {
  if (ch == ' ') return AsciiKey{kSpace, false};
  if (ch == '\0') return std::nullopt;
  for (const UsLayoutRow& row : kUsLayout) {
    if (const auto at = row.plain.find(ch); at != std::string_view::npos)
      return AsciiKey{static_cast<uint8_t>(row.firstCode + at), false};
    if (const auto at = row.shifted.find(ch); at != std::string_view::npos)
      return AsciiKey{static_cast<uint8_t>(row.firstCode + at), true};
  }
  return std::nullopt;
}

// The make code of the US key that types `ch` (unshifted or shifted); 0 for none.
constexpr uint8_t usKeyOf(char ch) {
  const std::optional<AsciiKey> key = asciiKey(ch);
  return key ? key->scanCode : 0;
}

// The character a letter key gives with Ctrl held: 1 for A ... 26 for Z.
inline constexpr uint8_t ctrlCode(char letter) { return static_cast<uint8_t>((letter & 0x1F)); }

// Whole key strokes (press and release) as scan codes, with the key stored on the press.
void appendStroke(std::vector<ScanEvent>& out, uint8_t make, std::optional<BufferedKey> key,
                  bool extended = false);
// `inner` with the modifier key (kCtrl, kLeftShift, kAlt) pressed around it.
std::vector<ScanEvent> withModifier(uint8_t modifier, const std::vector<ScanEvent>& inner);

// The stroke that types a printable ASCII character on the US layout (with Shift when it
// needs it), Enter for '\r'; nothing for other characters.
std::vector<ScanEvent> typeCharacter(char ch);
std::vector<ScanEvent> pressTab();
// The stroke that types a byte of a script line (see session/script.h) as the window
// types it: a printable ASCII character as its key on the US layout, 9 as Tab, 13 as
// Enter, and any other byte (128 to 255, its code-page-437 character) as text without a
// key: scan code 0 with the character and key code 0. Each stroke stores exactly one key.
std::vector<ScanEvent> typeScriptByte(uint8_t byte);
// The break keys, as the window sends them on when a script is being typed.
std::vector<ScanEvent> pressCtrlLetter(char letter);  // Ctrl+A ... Ctrl+Z
std::vector<ScanEvent> pressCtrlBreak();              // Ctrl, E0 46 E0 C6, key (0,0)

}  // namespace pw::pc
