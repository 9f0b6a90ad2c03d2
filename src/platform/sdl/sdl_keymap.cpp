#include "platform/sdl/sdl_keymap.h"

#include "platform/pc_keys.h"
#include "platform/sdl/cp437.h"

namespace pw::sdl {

namespace {

// Set-1 make codes of the letters A to Z, in alphabetical order.
constexpr uint8_t kLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool isNumericPad(SDL_Scancode s) { return s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_PERIOD; }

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

// Home ... Del without a character: plain, with Ctrl, with Alt.
std::optional<BufferedKey> cursorKey(uint8_t code, const ShiftState& s, bool grey) {
  if (s.alt) {
    if (!grey) return std::nullopt;  // Alt with the numeric pad enters a code; not kept
    return extendedKey(static_cast<uint8_t>(code + 0x50));
  }
  if (s.ctrl) {
    switch (code) {
      case pc::kHome:
        return extendedKey(pc::kCtrlHomeKey);
      case pc::kUp:
        return extendedKey(0x8D);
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
        return extendedKey(0x91);
      case pc::kPageDown:
        return extendedKey(pc::kCtrlPageDownKey);
      case pc::kInsert:
        return extendedKey(0x92);
      case pc::kDelete:
        return extendedKey(0x93);
      default:
        return std::nullopt;
    }
  }
  if (code == pc::kKp5) return std::nullopt;  // the pad's centre moves nothing
  return extendedKey(code);
}

// The numeric pad as digits: Num Lock on, unless Shift inverts it.
std::optional<BufferedKey> padDigit(SDL_Scancode s, uint8_t code) {
  static constexpr char kDigits[] = "1234567890.";
  return withChar(static_cast<uint8_t>(kDigits[s - SDL_SCANCODE_KP_1]), code);
}

// Ctrl with a key of the main block: the control codes, found by the key's meaning in the
// user's layout.
std::optional<BufferedKey> ctrlKey(const HostKey& key, uint8_t code) {
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return withChar(static_cast<uint8_t>(sym - SDLK_a + 1), code);
  switch (sym) {
    case SDLK_LEFTBRACKET:
      return withChar(27, code);
    case SDLK_BACKSLASH:
      return withChar(28, code);
    case SDLK_RIGHTBRACKET:
      return withChar(29, code);
    case SDLK_6:
    case SDLK_CARET:
      return withChar(30, code);
    case SDLK_MINUS:
    case SDLK_UNDERSCORE:
      return withChar(31, code);
    case SDLK_2:
    case SDLK_AT:
      return extendedKey(0x03);  // Ctrl+@ is character 0
    case SDLK_SPACE:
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
  if (isNumericPad(key.scancode) && isCursorCode(code)) {
    if (!alt && !s.ctrl && context.numLock != s.shift) return padDigit(key.scancode, code);
    return cursorKey(code, s, /*grey=*/false);
  }
  if (set1.extended && isCursorCode(code)) return cursorKey(code, s, /*grey=*/true);

  switch (key.scancode) {
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_RETURN:
      if (alt) return extendedKey(pc::kEnter);
      return withChar(s.ctrl ? 10 : 13, pc::kEnter);
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return extendedKey(pc::kBackspace);
      return withChar(s.ctrl ? 127 : 8, pc::kBackspace);
    case SDL_SCANCODE_TAB:
      if (alt) return extendedKey(0xA5);
      if (s.ctrl) return extendedKey(0x94);
      if (s.shift) return extendedKey(pc::kTab);
      return withChar(9, pc::kTab);
    case SDL_SCANCODE_ESCAPE:
      if (alt) return extendedKey(pc::kEsc);
      return withChar(27, pc::kEsc);
    case SDL_SCANCODE_PRINTSCREEN:
      if (s.ctrl && !alt) return extendedKey(pc::kCtrlPrtScKey);
      return std::nullopt;  // print screen and SysRq store no key
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_MULTIPLY:
    case SDL_SCANCODE_KP_MINUS:
    case SDL_SCANCODE_KP_PLUS: {
      if (alt || s.ctrl) return std::nullopt;
      static constexpr char kSigns[] = "/*-+";
      return withChar(static_cast<uint8_t>(kSigns[key.scancode - SDL_SCANCODE_KP_DIVIDE]), code);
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

std::optional<Set1Code> set1Code(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Set1Code{kLetterCodes[s - SDL_SCANCODE_A]};
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
    return Set1Code{static_cast<uint8_t>(0x02 + (s - SDL_SCANCODE_1))};
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
    return Set1Code{static_cast<uint8_t>(pc::kF1 + (s - SDL_SCANCODE_F1))};
  switch (s) {
    case SDL_SCANCODE_RETURN:
      return Set1Code{pc::kEnter};
    case SDL_SCANCODE_ESCAPE:
      return Set1Code{pc::kEsc};
    case SDL_SCANCODE_BACKSPACE:
      return Set1Code{pc::kBackspace};
    case SDL_SCANCODE_TAB:
      return Set1Code{pc::kTab};
    case SDL_SCANCODE_SPACE:
      return Set1Code{pc::kSpace};
    case SDL_SCANCODE_MINUS:
      return Set1Code{0x0C};
    case SDL_SCANCODE_EQUALS:
      return Set1Code{0x0D};
    case SDL_SCANCODE_LEFTBRACKET:
      return Set1Code{0x1A};
    case SDL_SCANCODE_RIGHTBRACKET:
      return Set1Code{0x1B};
    case SDL_SCANCODE_BACKSLASH:
      return Set1Code{0x2B};
    case SDL_SCANCODE_NONUSHASH:
      return Set1Code{0x2B};  // the same key on ISO keyboards
    case SDL_SCANCODE_SEMICOLON:
      return Set1Code{0x27};
    case SDL_SCANCODE_APOSTROPHE:
      return Set1Code{0x28};
    case SDL_SCANCODE_GRAVE:
      return Set1Code{0x29};
    case SDL_SCANCODE_COMMA:
      return Set1Code{0x33};
    case SDL_SCANCODE_PERIOD:
      return Set1Code{0x34};
    case SDL_SCANCODE_SLASH:
      return Set1Code{0x35};
    case SDL_SCANCODE_CAPSLOCK:
      return Set1Code{pc::kCapsLock};
    case SDL_SCANCODE_F11:
      return Set1Code{pc::kF11};
    case SDL_SCANCODE_F12:
      return Set1Code{pc::kF12};
    case SDL_SCANCODE_PRINTSCREEN:
      return Set1Code{pc::kPrtScOrKpStar, true};
    case SDL_SCANCODE_SCROLLLOCK:
      return Set1Code{pc::kScrollLock};
    case SDL_SCANCODE_INSERT:
      return Set1Code{pc::kInsert, true};
    case SDL_SCANCODE_HOME:
      return Set1Code{pc::kHome, true};
    case SDL_SCANCODE_PAGEUP:
      return Set1Code{pc::kPageUp, true};
    case SDL_SCANCODE_DELETE:
      return Set1Code{pc::kDelete, true};
    case SDL_SCANCODE_END:
      return Set1Code{pc::kEnd, true};
    case SDL_SCANCODE_PAGEDOWN:
      return Set1Code{pc::kPageDown, true};
    case SDL_SCANCODE_RIGHT:
      return Set1Code{pc::kRight, true};
    case SDL_SCANCODE_LEFT:
      return Set1Code{pc::kLeft, true};
    case SDL_SCANCODE_DOWN:
      return Set1Code{pc::kDown, true};
    case SDL_SCANCODE_UP:
      return Set1Code{pc::kUp, true};
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return Set1Code{pc::kNumLock};
    case SDL_SCANCODE_KP_DIVIDE:
      return Set1Code{0x35, true};
    case SDL_SCANCODE_KP_MULTIPLY:
      return Set1Code{pc::kPrtScOrKpStar};
    case SDL_SCANCODE_KP_MINUS:
      return Set1Code{pc::kKpMinus};
    case SDL_SCANCODE_KP_PLUS:
      return Set1Code{pc::kKpPlus};
    case SDL_SCANCODE_KP_ENTER:
      return Set1Code{pc::kEnter, true};
    case SDL_SCANCODE_KP_1:
      return Set1Code{pc::kEnd};
    case SDL_SCANCODE_KP_2:
      return Set1Code{pc::kDown};
    case SDL_SCANCODE_KP_3:
      return Set1Code{pc::kPageDown};
    case SDL_SCANCODE_KP_4:
      return Set1Code{pc::kLeft};
    case SDL_SCANCODE_KP_5:
      return Set1Code{pc::kKp5};
    case SDL_SCANCODE_KP_6:
      return Set1Code{pc::kRight};
    case SDL_SCANCODE_KP_7:
      return Set1Code{pc::kHome};
    case SDL_SCANCODE_KP_8:
      return Set1Code{pc::kUp};
    case SDL_SCANCODE_KP_9:
      return Set1Code{pc::kPageUp};
    case SDL_SCANCODE_KP_0:
      return Set1Code{pc::kInsert};
    case SDL_SCANCODE_KP_PERIOD:
      return Set1Code{pc::kDelete};
    case SDL_SCANCODE_NONUSBACKSLASH:
      return Set1Code{0x56};
    case SDL_SCANCODE_APPLICATION:
      return Set1Code{0x5D, true};
    case SDL_SCANCODE_LCTRL:
      return Set1Code{pc::kCtrl};
    case SDL_SCANCODE_LSHIFT:
      return Set1Code{pc::kLeftShift};
    case SDL_SCANCODE_LALT:
      return Set1Code{pc::kAlt};
    case SDL_SCANCODE_LGUI:
      return Set1Code{0x5B, true};
    case SDL_SCANCODE_RCTRL:
      return Set1Code{pc::kCtrl, true};
    case SDL_SCANCODE_RSHIFT:
      return Set1Code{pc::kRightShift};
    case SDL_SCANCODE_RALT:
      return Set1Code{pc::kAlt, true};
    case SDL_SCANCODE_RGUI:
      return Set1Code{0x5C, true};
    default:
      return std::nullopt;
  }
}

std::vector<ScanEvent> toScanEvents(const HostKey& key, const KeyContext& context) {
  std::vector<ScanEvent> out;
  const std::vector<uint8_t> typed = utf8ToCp437(key.text);

  if (key.kind == HostKey::Kind::kTextOnly) {
    // No key to name: each character comes as scan code 0 with key code 0.
    for (uint8_t ch : typed) out.push_back({0x00, BufferedKey{ch, 0}});
    return out;
  }

  if (key.scancode == SDL_SCANCODE_PAUSE) {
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

  std::optional<Set1Code> set1 = set1Code(key.scancode);
  if (!set1) return out;
  // With Alt, PrtSc is SysRq, a key of its own.
  if (key.scancode == SDL_SCANCODE_PRINTSCREEN && context.shift.alt) set1 = Set1Code{0x54};

  if (key.kind == HostKey::Kind::kRelease) {
    push(out, *set1, true);
    return out;
  }
  push(out, *set1, false, keyFor(key, *set1, context, typed));
  // Further characters typed by the same key (a composed pair) follow as keys of their own.
  for (std::size_t i = 1; i < typed.size(); ++i) out.push_back({0x00, BufferedKey{typed[i], 0}});
  return out;
}

}  // namespace pw::sdl
