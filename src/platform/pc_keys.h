#pragma once
// The PC keyboard as the core sees it: set-1 scan codes (make codes; a release is the make
// code with bit 7 set; extended keys come after a 0xE0 prefix) and the keys that the
// keyboard service stores for them (character code, key code). Shared by every backend.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace pw::pc {

inline constexpr uint8_t kReleaseBit = 0x80;
inline constexpr uint8_t kPrefixE0 = 0xE0;
inline constexpr uint8_t kPrefixE1 = 0xE1;

// Make codes.
inline constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C, kCtrl = 0x1D,
                         kLeftShift = 0x2A, kRightShift = 0x36, kPrtScOrKpStar = 0x37, kAlt = 0x38,
                         kSpace = 0x39, kCapsLock = 0x3A, kF1 = 0x3B, kF10 = 0x44, kNumLock = 0x45,
                         kScrollLock = 0x46, kHome = 0x47, kUp = 0x48, kPageUp = 0x49,
                         kKpMinus = 0x4A, kLeft = 0x4B, kKp5 = 0x4C, kRight = 0x4D, kKpPlus = 0x4E,
                         kEnd = 0x4F, kDown = 0x50, kPageDown = 0x51, kInsert = 0x52,
                         kDelete = 0x53, kSysRq = 0x54, kIsoBackslash = 0x56, kF11 = 0x57,
                         kF12 = 0x58, kLeftGui = 0x5B, kRightGui = 0x5C, kMenu = 0x5D;

// Key codes the keyboard service stores for extended keys with Ctrl (character code 0).
inline constexpr uint8_t kCtrlPrtScKey = 0x72, kCtrlLeftKey = 0x73, kCtrlRightKey = 0x74,
                         kCtrlEndKey = 0x75, kCtrlPageDownKey = 0x76, kCtrlHomeKey = 0x77,
                         kCtrlPageUpKey = 0x84, kF11Key = 0x85, kF12Key = 0x86, kCtrlUpKey = 0x8D,
                         kCtrlDownKey = 0x91, kCtrlInsertKey = 0x92, kCtrlDeleteKey = 0x93;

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
// The break keys, as the window sends them on when a script is being typed.
std::vector<ScanEvent> pressCtrlLetter(char letter);  // Ctrl+A ... Ctrl+Z
std::vector<ScanEvent> pressCtrlBreak();              // Ctrl, E0 46 E0 C6, key (0,0)

}  // namespace pw::pc
