#include "keys/host_keymap.h"

#include <optional>

#include "ground/cp437.h"
#include "keys/key_table.h"
#include "keys/pc_keys.h"

namespace pw {

namespace {

using pc::KeyUsage;
using pc::Set1Code;

constexpr uint16_t kPad1 = static_cast<uint16_t>(KeyUsage::kPad1);
constexpr uint16_t kPadPeriod = static_cast<uint16_t>(KeyUsage::kPadPeriod);
constexpr uint16_t kPadDivide = static_cast<uint16_t>(KeyUsage::kPadDivide);
constexpr uint16_t kPause = static_cast<uint16_t>(KeyUsage::kPause);
constexpr uint16_t kPrintScreen = static_cast<uint16_t>(KeyUsage::kPrintScreen);

bool isNumericPad(uint16_t usage) { return usage >= kPad1 && usage <= kPadPeriod; }

// The grey keys and their twins on the numeric pad: Home, Up, PgUp, Left, 5, Right, End,
// Down, PgDn, Ins, Del (make codes 0x47 to 0x53 but 0x4A and 0x4E).
bool isCursorCode(uint8_t code) {
  return code >= pc::kHome && code <= pc::kDelete && code != pc::kKpMinus && code != pc::kKpPlus;
}

std::optional<BufferedKey> withChar(uint8_t ch, uint8_t code) { return BufferedKey{ch, code}; }
std::optional<BufferedKey> extendedKey(uint8_t keyCode) { return BufferedKey{0, keyCode}; }

std::optional<BufferedKey> functionKey(uint8_t code, const ShiftState& s) {
  if (code >= pc::kF1 && code <= pc::kF10) {
    const int n = code - pc::kF1;  // 0 for F1
    if (s.alt) return extendedKey(static_cast<uint8_t>(0x68 + n));
    if (s.ctrl) return extendedKey(static_cast<uint8_t>(0x5E + n));
    if (s.shift) return extendedKey(static_cast<uint8_t>(0x54 + n));
    return extendedKey(code);
  }
  const int n = code == pc::kF11 ? 0 : 1;
  if (s.alt) return extendedKey(static_cast<uint8_t>(0x8B + n));
  if (s.ctrl) return extendedKey(static_cast<uint8_t>(0x89 + n));
  if (s.shift) return extendedKey(static_cast<uint8_t>(0x87 + n));
  return extendedKey(static_cast<uint8_t>(pc::kF11Key + n));
}

// Which of the twin keys of a cursor code was pressed.
enum class CursorKeyPlace : bool { kNumericPad, kGreyKeys };

// Home ... Del without a character: plain, with Ctrl, with Alt.
std::optional<BufferedKey> cursorKey(uint8_t code, const ShiftState& s, CursorKeyPlace place) {
  if (s.alt) {
    // Alt with the numeric pad enters a code; not kept.
    if (place == CursorKeyPlace::kNumericPad) return std::nullopt;
    return extendedKey(static_cast<uint8_t>(code + 0x50));
  }
  if (s.ctrl) {
    switch (code) {
      case pc::kHome:
        return extendedKey(pc::kCtrlHomeKey);
      case pc::kUp:
        return extendedKey(pc::kCtrlUpKey);
      case pc::kPageUp:
        return extendedKey(pc::kCtrlPageUpKey);
      case pc::kLeft:
        return extendedKey(pc::kCtrlLeftKey);
      case pc::kKp5:
        return std::nullopt;
      case pc::kRight:
        return extendedKey(pc::kCtrlRightKey);
      case pc::kEnd:
        return extendedKey(pc::kCtrlEndKey);
      case pc::kDown:
        return extendedKey(pc::kCtrlDownKey);
      case pc::kPageDown:
        return extendedKey(pc::kCtrlPageDownKey);
      case pc::kInsert:
        return extendedKey(pc::kCtrlInsertKey);
      case pc::kDelete:
        return extendedKey(pc::kCtrlDeleteKey);
      default:
        return std::nullopt;
    }
  }
  if (code == pc::kKp5) return std::nullopt;  // the pad's centre moves nothing
  return extendedKey(code);
}

// The numeric pad as digits: Num Lock on, unless Shift inverts it.
std::optional<BufferedKey> padDigit(uint16_t usage, uint8_t code) {
  static constexpr char kDigits[] = "1234567890.";
  return withChar(static_cast<uint8_t>(kDigits[usage - kPad1]), code);
}

// Ctrl with a key of the main block: the control codes, found by the key's meaning in the
// user's layout.
std::optional<BufferedKey> ctrlKey(const HostKey& key, uint8_t code) {
  char ch = key.layoutChar;
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (ch >= 'a' && ch <= 'z') return withChar(pc::ctrlCode(ch), code);
  switch (ch) {
    case '[':
      return withChar(27, code);
    case '\\':
      return withChar(28, code);
    case ']':
      return withChar(29, code);
    case '6':
    case '^':
      return withChar(30, code);
    case '-':
    case '_':
      return withChar(31, code);
    case '2':
    case '@':
      return extendedKey(0x03);  // Ctrl+@ is character 0
    case ' ':
      return withChar(' ', code);
    default:
      return std::nullopt;
  }
}

// The key stored for a make (or repeated make) code.
std::optional<BufferedKey> keyFor(const HostKey& key, Set1Code set1, const KeyContext& context,
                                  const std::vector<uint8_t>& typed) {
  const ShiftState& s = context.shift;
  const uint8_t code = set1.code;
  // Alt that is really AltGr (the right Alt alone) types the layout's third level.
  const bool alt = s.alt && !(key.altGr && !typed.empty());

  if ((code >= pc::kF1 && code <= pc::kF10) || code == pc::kF11 || code == pc::kF12)
    return functionKey(code, s);
  if (isNumericPad(key.usage) && isCursorCode(code)) {
    if (!alt && !s.ctrl && context.numLock != s.shift) return padDigit(key.usage, code);
    return cursorKey(code, s, CursorKeyPlace::kNumericPad);
  }
  if (set1.extended && isCursorCode(code)) return cursorKey(code, s, CursorKeyPlace::kGreyKeys);

  switch (static_cast<KeyUsage>(key.usage)) {
    case KeyUsage::kPadEnter:
    case KeyUsage::kEnter:
      if (alt) return extendedKey(pc::kEnter);
      return withChar(s.ctrl ? 10 : 13, pc::kEnter);
    case KeyUsage::kBackspace:
      if (alt) return extendedKey(pc::kBackspace);
      return withChar(s.ctrl ? 127 : 8, pc::kBackspace);
    case KeyUsage::kTab:
      if (alt) return extendedKey(0xA5);
      if (s.ctrl) return extendedKey(0x94);
      if (s.shift) return extendedKey(pc::kTab);
      return withChar(9, pc::kTab);
    case KeyUsage::kEscape:
      if (alt) return extendedKey(pc::kEsc);
      return withChar(27, pc::kEsc);
    case KeyUsage::kPrintScreen:
      if (s.ctrl && !alt) return extendedKey(pc::kCtrlPrtScKey);
      return std::nullopt;  // print screen and SysRq store no key
    case KeyUsage::kPadDivide:
    case KeyUsage::kPadMultiply:
    case KeyUsage::kPadMinus:
    case KeyUsage::kPadPlus: {
      if (alt || s.ctrl) return std::nullopt;
      static constexpr char kSigns[] = "/*-+";
      return withChar(static_cast<uint8_t>(kSigns[key.usage - kPadDivide]), code);
    }
    default:
      break;
  }
  if (set1.extended) return std::nullopt;  // GUI and menu keys, right Ctrl and Alt

  // The main block: letters, digits, punctuation, the space bar.
  if (alt) {
    if (code >= 0x02 && code <= 0x0D) return extendedKey(static_cast<uint8_t>(0x76 + code));
    return extendedKey(code);
  }
  if (s.ctrl) return ctrlKey(key, code);
  if (!typed.empty()) return withChar(typed.front(), code);
  return std::nullopt;  // modifiers, locks, a dead key waiting for its letter
}

void push(std::vector<ScanEvent>& out, Set1Code set1, bool release,
          std::optional<BufferedKey> key = std::nullopt) {
  if (set1.extended) out.push_back({pc::kPrefixE0, std::nullopt});
  out.push_back({static_cast<uint8_t>(release ? set1.code | pc::kReleaseBit : set1.code), key});
}

}  // namespace

std::vector<ScanEvent> toScanEvents(const HostKey& key, const KeyContext& context) {
  std::vector<ScanEvent> out;
  const std::vector<uint8_t> typed = utf8ToCp437(key.text);

  if (key.kind == HostKey::Kind::kTextOnly) {
    // No key to name: each character comes as scan code 0 with key code 0.
    for (uint8_t ch : typed) out.push_back({0x00, BufferedKey{ch, 0}});
    return out;
  }

  if (key.usage == kPause) {
    // The PC sends Pause only when it goes down, and never repeats it; with Ctrl it is
    // Break, which the keyboard service stores as the word 0.
    if (key.kind != HostKey::Kind::kPress) return out;
    if (context.shift.ctrl) {
      push(out, {pc::kScrollLock, true}, false, BufferedKey{0, 0});
      push(out, {pc::kScrollLock, true}, true);
    } else {
      out = {{pc::kPrefixE1, std::nullopt},
             {pc::kCtrl, std::nullopt},
             {pc::kNumLock, std::nullopt},
             {pc::kPrefixE1, std::nullopt},
             {pc::kCtrl | pc::kReleaseBit, std::nullopt},
             {pc::kNumLock | pc::kReleaseBit, std::nullopt}};
    }
    return out;
  }

  std::optional<Set1Code> set1 = pc::set1Code(key.usage);
  if (!set1) return out;
  // With Alt, PrtSc is SysRq, a key of its own.
  if (key.usage == kPrintScreen && context.shift.alt) set1 = Set1Code{pc::kSysRq};

  if (key.kind == HostKey::Kind::kRelease) {
    push(out, *set1, true);
    return out;
  }
  push(out, *set1, false, keyFor(key, *set1, context, typed));
  // Further characters typed by the same key (a composed pair) follow as keys of their own.
  for (std::size_t i = 1; i < typed.size(); ++i) out.push_back({0x00, BufferedKey{typed[i], 0}});
  return out;
}

}  // namespace pw
