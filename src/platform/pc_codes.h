#pragma once
// The PC keyboard's codes as the core sees them: set-1 scan codes (make codes; a release is
// the make code with bit 7 set; extended keys come after a 0xE0 prefix) and the key codes
// that the keyboard service stores for extended keys with Ctrl. Shared by the core and
// every backend.

#include <cstdint>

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

}  // namespace pw::pc
