#include "backends/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "ground/cp437.h"
#include "keys/key_table.h"

namespace pw::sdl {
namespace {

// Scan codes as two hex digits; a code that stores a key is followed by [char:key] in hex.
std::string trace(const std::vector<ScanEvent>& events) {
  std::string out;
  char buf[16];
  for (const ScanEvent& e : events) {
    if (!out.empty()) out += ' ';
    std::snprintf(buf, sizeof buf, "%02X", e.code);
    out += buf;
    if (e.key) {
      std::snprintf(buf, sizeof buf, "[%02X:%02X]", e.key->charCode, e.key->keyCode);
      out += buf;
    }
  }
  return out;
}

enum Held { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kNum = 8 };

struct KeyCase {
  const char* what;
  HostKey::Kind kind;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  const char* text;
  int held;
  const char* expected;
  bool altGr = false;
};

using K = HostKey::Kind;

// Expected codes: the PC set-1 table (make codes, 0xE0 before the grey keys, release =
// make | 0x80) and the keyboard service's words: a character with the key's scan code, or
// character 0 with the extended key code.
const KeyCase kKeyCases[] = {
    // Typed characters come from SDL's text in the user's layout.
    {"a", K::kPress, SDL_SCANCODE_A, SDLK_a, "a", kNone, "1E[61:1E]"},
    {"A with Shift", K::kPress, SDL_SCANCODE_A, SDLK_a, "A", kShift, "1E[41:1E]"},
    {"a released", K::kRelease, SDL_SCANCODE_A, SDLK_a, "", kNone, "9E"},
    {"a repeated", K::kRepeat, SDL_SCANCODE_A, SDLK_a, "a", kNone, "1E[61:1E]"},
    {"0 key", K::kPress, SDL_SCANCODE_0, SDLK_0, "0", kNone, "0B[30:0B]"},
    {"space", K::kPress, SDL_SCANCODE_SPACE, SDLK_SPACE, " ", kNone, "39[20:39]"},
    {"e acute on its key", K::kPress, SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, "\xC3\xA9", kNone,
     "28[82:28]"},
    {"dead key types nothing yet", K::kPress, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, "", kNone, "29"},
    {"text with no key", K::kTextOnly, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, "\xC3\xA9", kNone,
     "00[82:00]"},
    {"character the code page lacks", K::kPress, SDL_SCANCODE_E, SDLK_e, "\xE2\x82\xAC", kNone,
     "12"},
    // Keys with fixed characters.
    {"Enter", K::kPress, SDL_SCANCODE_RETURN, SDLK_RETURN, "", kNone, "1C[0D:1C]"},
    {"Ctrl+Enter", K::kPress, SDL_SCANCODE_RETURN, SDLK_RETURN, "", kCtrl, "1C[0A:1C]"},
    {"Backspace", K::kPress, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "", kNone, "0E[08:0E]"},
    {"Ctrl+Backspace", K::kPress, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "", kCtrl, "0E[7F:0E]"},
    {"Tab", K::kPress, SDL_SCANCODE_TAB, SDLK_TAB, "", kNone, "0F[09:0F]"},
    {"Esc", K::kPress, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "", kNone, "01[1B:01]"},
    // Ctrl with the main block: control codes (SDL types no text for them).
    {"Ctrl+A", K::kPress, SDL_SCANCODE_A, SDLK_a, "", kCtrl, "1E[01:1E]"},
    {"Ctrl+C", K::kPress, SDL_SCANCODE_C, SDLK_c, "", kCtrl, "2E[03:2E]"},
    {"Ctrl+Z on a layout with Z at the US Y", K::kPress, SDL_SCANCODE_Y, SDLK_z, "", kCtrl,
     "15[1A:15]"},
    {"Ctrl+\\", K::kPress, SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, "", kCtrl, "2B[1C:2B]"},
    {"Ctrl+]", K::kPress, SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, "", kCtrl, "1B[1D:1B]"},
    {"Ctrl+^ (Ctrl+Shift+6)", K::kPress, SDL_SCANCODE_6, SDLK_6, "", kCtrl | kShift, "07[1E:07]"},
    {"Ctrl+_ (Ctrl+Shift+-)", K::kPress, SDL_SCANCODE_MINUS, SDLK_MINUS, "", kCtrl | kShift,
     "0C[1F:0C]"},
    // Alt gives the bare scan code; AltGr (the right Alt) types its text.
    {"Alt+X", K::kPress, SDL_SCANCODE_X, SDLK_x, "x", kAlt, "2D[00:2D]"},
    {"Alt+1", K::kPress, SDL_SCANCODE_1, SDLK_1, "1", kAlt, "02[00:78]"},
    {"AltGr+Q types @", K::kPress, SDL_SCANCODE_Q, SDLK_q, "@", kAlt, "10[40:10]", true},
    // The grey keys: 0xE0 first, character 0 and the key codes of the table.
    {"Home", K::kPress, SDL_SCANCODE_HOME, SDLK_HOME, "", kNone, "E0 47[00:47]"},
    {"Up", K::kPress, SDL_SCANCODE_UP, SDLK_UP, "", kNone, "E0 48[00:48]"},
    {"PgUp", K::kPress, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, "", kNone, "E0 49[00:49]"},
    {"Left", K::kPress, SDL_SCANCODE_LEFT, SDLK_LEFT, "", kNone, "E0 4B[00:4B]"},
    {"Left released", K::kRelease, SDL_SCANCODE_LEFT, SDLK_LEFT, "", kNone, "E0 CB"},
    {"Right", K::kPress, SDL_SCANCODE_RIGHT, SDLK_RIGHT, "", kNone, "E0 4D[00:4D]"},
    {"End", K::kPress, SDL_SCANCODE_END, SDLK_END, "", kNone, "E0 4F[00:4F]"},
    {"Down", K::kPress, SDL_SCANCODE_DOWN, SDLK_DOWN, "", kNone, "E0 50[00:50]"},
    {"PgDn", K::kPress, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "", kNone, "E0 51[00:51]"},
    {"Ins", K::kPress, SDL_SCANCODE_INSERT, SDLK_INSERT, "", kNone, "E0 52[00:52]"},
    {"Del", K::kPress, SDL_SCANCODE_DELETE, SDLK_DELETE, "", kNone, "E0 53[00:53]"},
    {"Ctrl+Left", K::kPress, SDL_SCANCODE_LEFT, SDLK_LEFT, "", kCtrl, "E0 4B[00:73]"},
    {"Ctrl+Right", K::kPress, SDL_SCANCODE_RIGHT, SDLK_RIGHT, "", kCtrl, "E0 4D[00:74]"},
    {"Ctrl+End", K::kPress, SDL_SCANCODE_END, SDLK_END, "", kCtrl, "E0 4F[00:75]"},
    {"Ctrl+PgDn", K::kPress, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "", kCtrl, "E0 51[00:76]"},
    {"Ctrl+Home", K::kPress, SDL_SCANCODE_HOME, SDLK_HOME, "", kCtrl, "E0 47[00:77]"},
    // Function keys.
    {"F1", K::kPress, SDL_SCANCODE_F1, SDLK_F1, "", kNone, "3B[00:3B]"},
    {"F10", K::kPress, SDL_SCANCODE_F10, SDLK_F10, "", kNone, "44[00:44]"},
    {"F11", K::kPress, SDL_SCANCODE_F11, SDLK_F11, "", kNone, "57[00:85]"},
    {"F12", K::kPress, SDL_SCANCODE_F12, SDLK_F12, "", kNone, "58[00:86]"},
    {"Shift+F1", K::kPress, SDL_SCANCODE_F1, SDLK_F1, "", kShift, "3B[00:54]"},
    // PrtSc, Pause and Break.
    {"PrtSc stores nothing", K::kPress, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, "", kNone,
     "E0 37"},
    {"Ctrl+PrtSc", K::kPress, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, "", kCtrl,
     "E0 37[00:72]"},
    {"Pause", K::kPress, SDL_SCANCODE_PAUSE, SDLK_PAUSE, "", kNone, "E1 1D 45 E1 9D C5"},
    {"Pause released: nothing", K::kRelease, SDL_SCANCODE_PAUSE, SDLK_PAUSE, "", kNone, ""},
    {"Pause repeated: nothing", K::kRepeat, SDL_SCANCODE_PAUSE, SDLK_PAUSE, "", kNone, ""},
    {"Ctrl+Pause is Break", K::kPress, SDL_SCANCODE_PAUSE, SDLK_PAUSE, "", kCtrl,
     "E0 46[00:00] E0 C6"},
    // Modifiers and locks store no key; the right-hand ones are grey keys.
    {"Left Shift", K::kPress, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, "", kNone, "2A"},
    {"Right Shift", K::kPress, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, "", kNone, "36"},
    {"Right Ctrl", K::kPress, SDL_SCANCODE_RCTRL, SDLK_RCTRL, "", kNone, "E0 1D"},
    {"Right Alt released", K::kRelease, SDL_SCANCODE_RALT, SDLK_RALT, "", kNone, "E0 B8"},
    {"Num Lock", K::kPress, SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, "", kNone, "45"},
    {"Caps Lock", K::kPress, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, "", kNone, "3A"},
    // The numeric pad: digits with Num Lock (Shift inverts it), else the cursor keys.
    {"pad 7, Num Lock off", K::kPress, SDL_SCANCODE_KP_7, SDLK_KP_7, "", kNone, "47[00:47]"},
    {"pad 7, Num Lock on", K::kPress, SDL_SCANCODE_KP_7, SDLK_KP_7, "7", kNum, "47[37:47]"},
    {"pad 7, Num Lock and Shift", K::kPress, SDL_SCANCODE_KP_7, SDLK_KP_7, "", kNum | kShift,
     "47[00:47]"},
    {"pad 4 with Ctrl", K::kPress, SDL_SCANCODE_KP_4, SDLK_KP_4, "", kCtrl, "4B[00:73]"},
    {"pad 5, Num Lock off", K::kPress, SDL_SCANCODE_KP_5, SDLK_KP_5, "", kNone, "4C"},
    {"pad ., Num Lock on", K::kPress, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, ".", kNum,
     "53[2E:53]"},
    {"pad Enter", K::kPress, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "", kNone, "E0 1C[0D:1C]"},
    {"pad /", K::kPress, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "/", kNone, "E0 35[2F:35]"},
    {"pad *", K::kPress, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, "*", kNone, "37[2A:37]"},
};

TEST(SdlKeymap, KeysBecomeSet1CodesAndBufferedKeys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    HostKey key{c.kind, c.scancode, c.sym, c.text, c.altGr};
    KeyContext context;
    context.shift = {(c.held & kShift) != 0, (c.held & kCtrl) != 0, (c.held & kAlt) != 0};
    context.numLock = (c.held & kNum) != 0;
    EXPECT_EQ(trace(toScanEvents(key, context)), c.expected);
  }
}

// Every key of a PC keyboard has exactly one make code: no two host keys share one except
// the two pairs that share a PC key (Backslash / ISO hash; Ctrl and Alt twins differ by E0).
TEST(SdlKeymap, MakeCodesAreDistinct) {
  std::map<std::pair<uint8_t, bool>, int> seen;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const std::optional<pc::Set1Code> code = set1Code(static_cast<SDL_Scancode>(s));
    if (!code) continue;
    EXPECT_LT(code->code, 0x80) << "scancode " << s;
    if (s == SDL_SCANCODE_NONUSHASH) continue;
    const auto [it, fresh] = seen.insert({{code->code, code->extended}, s});
    EXPECT_TRUE(fresh) << "scancode " << s << " repeats the code of " << it->second;
  }
  EXPECT_FALSE(set1Code(SDL_SCANCODE_PAUSE));  // Pause sends a sequence of its own
}

// The browser's names for keys reach the same make codes as SDL's scan codes: a few keys
// checked against the set-1 table, and every name naming one key.
TEST(KeyTable, BrowserNamesGiveTheSet1Codes) {
  const std::pair<const char*, pc::Set1Code> kCases[] = {
      {"KeyQ", {0x10}},
      {"KeyZ", {0x2C}},
      {"Digit0", {0x0B}},
      {"Backquote", {0x29}},
      {"Backslash", {0x2B}},
      {"IntlBackslash", {0x56}},
      {"ArrowLeft", {0x4B, true}},
      {"NumpadDivide", {0x35, true}},
      {"Numpad7", {0x47}},
      {"NumpadEnter", {0x1C, true}},
      {"AltRight", {0x38, true}},
      {"F12", {0x58}},
  };
  for (const auto& [name, code] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pc::set1Code(pc::usageOfCode(name)), code);
  }
  EXPECT_EQ(pc::usageOfCode("Pause"), static_cast<uint16_t>(pc::KeyUsage::kPause));
  EXPECT_EQ(pc::usageOfCode("Fn"), 0);
  EXPECT_EQ(pc::usageOfCode(""), 0);
  std::map<std::string_view, uint16_t> names;
  for (const pc::NamedKey& key : pc::namedKeys()) {
    if (key.code.empty()) continue;
    EXPECT_TRUE(names.insert({key.code, key.usage}).second) << key.code;
    EXPECT_EQ(pc::usageOfCode(key.code), key.usage) << key.code;
  }
}

struct TextCase {
  const char* utf8;
  std::vector<uint8_t> cp437;
};

TEST(Cp437, TypedTextMapsToTheCodePage) {
  const TextCase kCases[] = {
      {"Az~", {0x41, 0x7A, 0x7E}},
      {"\xC3\x87", {0x80}},                        // C cedilla, the first of the upper half
      {"\xC3\xA9", {0x82}},                        // e acute
      {"\xC3\x9F", {0xE1}},                        // sharp s
      {"\xC2\xA0", {0xFF}},                        // no-break space, the last code
      {"\xE2\x96\x91\xE2\x95\x90", {0xB0, 0xCD}},  // light shade, double horizontal
      {"\xE2\x8C\x82", {0x7F}},                    // house
      {"\xE2\x82\xAC", {}},                        // euro sign: not in the code page
      {"\t\r", {}},                                // control characters are never typed text
      {"a\xFF"
       "b",
       {0x61, 0x62}},  // a stray byte is skipped
      {"\xC3", {}},    // a cut-off sequence gives nothing
  };
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(pw::utf8ToCp437(c.utf8), c.cp437);
  }
}

}  // namespace
}  // namespace pw::sdl

TEST(Cp437, EveryCodeShownAsUnicodeReadsBackAsItself) {
  // The page's editor shows a script's codes as characters and types them back as codes:
  // each code from the blank to 0xFF survives the round trip, and Tab stays Tab.
  std::string tab;
  pw::appendCp437AsUtf8(9, tab);
  EXPECT_EQ(tab, "\t");
  for (int code = 0x20; code <= 0xFF; ++code) {
    std::string shown;
    pw::appendCp437AsUtf8(static_cast<uint8_t>(code), shown);
    SCOPED_TRACE(shown);
    std::size_t i = 0;
    const std::optional<char32_t> c = pw::nextUtf8Character(shown, i);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(i, shown.size()) << "one character";
    EXPECT_EQ(pw::cp437OfCharacter(*c), code);
  }
  EXPECT_EQ(pw::cp437OfCharacter(U'\u20AC'), std::nullopt);  // the euro sign has no code
}
