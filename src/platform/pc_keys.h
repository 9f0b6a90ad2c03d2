#pragma once
// The PC keyboard as the core sees it: set-1 scan codes (make codes; a release is the make
// code with bit 7 set; extended keys come after a 0xE0 prefix) and the keys that the
// keyboard service stores for them (character code, key code). Shared by every backend.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace pw::pc {

inline constexpr uint8_t kReleaseBit = 0x80;
inline constexpr uint8_t kPrefixE0 = 0xE0;
inline constexpr uint8_t kPrefixE1 = 0xE1;

// Make codes.
inline constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C,
                         kCtrl = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36,
                         kPrtScOrKpStar = 0x37, kAlt = 0x38, kSpace = 0x39, kCapsLock = 0x3A,
                         kF1 = 0x3B, kF10 = 0x44, kNumLock = 0x45, kScrollLock = 0x46,
                         kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kKpMinus = 0x4A,
                         kLeft = 0x4B, kKp5 = 0x4C, kRight = 0x4D, kKpPlus = 0x4E, kEnd = 0x4F,
                         kDown = 0x50, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53,
                         kF11 = 0x57, kF12 = 0x58;

// Key codes the keyboard service stores for extended keys with Ctrl (character code 0).
inline constexpr uint8_t kCtrlPrtScKey = 0x72, kCtrlLeftKey = 0x73, kCtrlRightKey = 0x74,
                         kCtrlEndKey = 0x75, kCtrlPageDownKey = 0x76, kCtrlHomeKey = 0x77,
                         kCtrlPageUpKey = 0x84, kF11Key = 0x85, kF12Key = 0x86;

// The make code of a printable ASCII character on the US layout, and whether Shift gives it.
struct AsciiKey {
  uint8_t scanCode;
  bool shifted;
};
std::optional<AsciiKey> asciiKey(char ch);

// The character a letter key gives with Ctrl held: 1 for A ... 26 for Z.
inline constexpr uint8_t ctrlCode(char letter) { return static_cast<uint8_t>((letter & 0x1F)); }

// Scan-code sequences of whole key strokes (press and release), with their keys.
std::vector<ScanEvent> typeCharacter(char ch);             // printable ASCII, Enter for '\r'
std::vector<ScanEvent> pressCtrlLetter(char letter);         // Ctrl+A ... Ctrl+Z
// An extended key (one of the grey keys: kHome ... kDelete), optionally with Ctrl held.
std::vector<ScanEvent> pressExtended(uint8_t makeCode, bool withCtrl = false);
std::vector<ScanEvent> pressFunctionKey(int n);              // F1 ... F12
std::vector<ScanEvent> pressPause();                         // E1 1D 45 E1 9D C5, no key
std::vector<ScanEvent> pressCtrlBreak();                     // Ctrl, E0 46 E0 C6, key (0,0)
std::vector<ScanEvent> pressCtrlNumLock();
std::vector<ScanEvent> pressCtrlPrtSc();
std::vector<ScanEvent> pressShiftAlone();
std::vector<ScanEvent> pressEsc();
std::vector<ScanEvent> pressBackspace();
std::vector<ScanEvent> pressTab();

}  // namespace pw::pc
