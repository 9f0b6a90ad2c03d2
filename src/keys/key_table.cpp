/*
 * Translates usages to set-1 make codes and browser key names to usages, both from one constant
 * table. An index computed at compile time turns a usage into a table position, so set1Code needs
 * no search, while usageOfCode scans the names in order. The two chain: a name gives a usage, and
 * that usage gives the make code. Nothing here changes at run time, so the calls can come in any
 * order.
 */
#include "keys/key_table.h"

#include <algorithm>
#include <array>

#include "keys/pc_keys.h"

namespace pw::pc {

namespace {

// The code comes from the US layout in pc_keys.h: 'a' opens the row that starts at 0x1E, so
// us('a') is 0x1E. A character the layout lacks gives code 0, with no error.
constexpr Set1Code us(char ch) { return Set1Code{usKeyOf(ch)}; }
constexpr Set1Code plain(uint8_t code) { return Set1Code{code}; }
// A grey key can share its code with a pad key and differ only in this flag: Home is grey(kHome),
// Numpad7 is plain(kHome).
constexpr Set1Code grey(uint8_t code) { return Set1Code{code, true}; }

// Rows can stand in any order, but each usage must be below 256 to fit the index and appear once:
// of two rows with the same usage, the index would keep the later.
constexpr NamedKey kNamedKeys[] = {
    {4, "KeyA", us('a')},
    {5, "KeyB", us('b')},
    {6, "KeyC", us('c')},
    {7, "KeyD", us('d')},
    {8, "KeyE", us('e')},
    {9, "KeyF", us('f')},
    {10, "KeyG", us('g')},
    {11, "KeyH", us('h')},
    {12, "KeyI", us('i')},
    {13, "KeyJ", us('j')},
    {14, "KeyK", us('k')},
    {15, "KeyL", us('l')},
    {16, "KeyM", us('m')},
    {17, "KeyN", us('n')},
    {18, "KeyO", us('o')},
    {19, "KeyP", us('p')},
    {20, "KeyQ", us('q')},
    {21, "KeyR", us('r')},
    {22, "KeyS", us('s')},
    {23, "KeyT", us('t')},
    {24, "KeyU", us('u')},
    {25, "KeyV", us('v')},
    {26, "KeyW", us('w')},
    {27, "KeyX", us('x')},
    {28, "KeyY", us('y')},
    {29, "KeyZ", us('z')},
    {30, "Digit1", us('1')},
    {31, "Digit2", us('2')},
    {32, "Digit3", us('3')},
    {33, "Digit4", us('4')},
    {34, "Digit5", us('5')},
    {35, "Digit6", us('6')},
    {36, "Digit7", us('7')},
    {37, "Digit8", us('8')},
    {38, "Digit9", us('9')},
    {39, "Digit0", us('0')},
    {40, "Enter", plain(kEnter)},
    {41, "Escape", plain(kEsc)},
    {42, "Backspace", plain(kBackspace)},
    {43, "Tab", plain(kTab)},
    {44, "Space", plain(kSpace)},
    {45, "Minus", us('-')},
    {46, "Equal", us('=')},
    {47, "BracketLeft", us('[')},
    {48, "BracketRight", us(']')},
    {49, "Backslash", us('\\')},
    {50, "", us('\\')},  // the ISO keyboard's hash key sits where the US backslash is
    {51, "Semicolon", us(';')},
    {52, "Quote", us('\'')},
    {53, "Backquote", us('`')},
    {54, "Comma", us(',')},
    {55, "Period", us('.')},
    {56, "Slash", us('/')},
    {57, "CapsLock", plain(kCapsLock)},
    {58, "F1", plain(kF1)},
    {59, "F2", plain(kF1 + 1)},
    {60, "F3", plain(kF1 + 2)},
    {61, "F4", plain(kF1 + 3)},
    {62, "F5", plain(kF1 + 4)},
    {63, "F6", plain(kF1 + 5)},
    {64, "F7", plain(kF1 + 6)},
    {65, "F8", plain(kF1 + 7)},
    {66, "F9", plain(kF1 + 8)},
    {67, "F10", plain(kF10)},
    {68, "F11", plain(kF11)},
    {69, "F12", plain(kF12)},
    {70, "PrintScreen", grey(kPrtScOrKpStar)},
    {71, "ScrollLock", plain(kScrollLock)},
    {73, "Insert", grey(kInsert)},
    {74, "Home", grey(kHome)},
    {75, "PageUp", grey(kPageUp)},
    {76, "Delete", grey(kDelete)},
    {77, "End", grey(kEnd)},
    {78, "PageDown", grey(kPageDown)},
    {79, "ArrowRight", grey(kRight)},
    {80, "ArrowLeft", grey(kLeft)},
    {81, "ArrowDown", grey(kDown)},
    {82, "ArrowUp", grey(kUp)},
    {83, "NumLock", plain(kNumLock)},
    {84, "NumpadDivide", grey(usKeyOf('/'))},
    {85, "NumpadMultiply", plain(kPrtScOrKpStar)},
    {86, "NumpadSubtract", plain(kKpMinus)},
    {87, "NumpadAdd", plain(kKpPlus)},
    {88, "NumpadEnter", grey(kEnter)},
    {89, "Numpad1", plain(kEnd)},
    {90, "Numpad2", plain(kDown)},
    {91, "Numpad3", plain(kPageDown)},
    {92, "Numpad4", plain(kLeft)},
    {93, "Numpad5", plain(kKp5)},
    {94, "Numpad6", plain(kRight)},
    {95, "Numpad7", plain(kHome)},
    {96, "Numpad8", plain(kUp)},
    {97, "Numpad9", plain(kPageUp)},
    {98, "Numpad0", plain(kInsert)},
    {99, "NumpadDecimal", plain(kDelete)},
    {100, "IntlBackslash", plain(kIsoBackslash)},
    {101, "ContextMenu", grey(kMenu)},
    {224, "ControlLeft", plain(kCtrl)},
    {225, "ShiftLeft", plain(kLeftShift)},
    {226, "AltLeft", plain(kAlt)},
    {227, "MetaLeft", grey(kLeftGui)},
    {228, "ControlRight", grey(kCtrl)},
    {229, "ShiftRight", plain(kRightShift)},
    {230, "AltRight", grey(kAlt)},
    {231, "MetaRight", grey(kRightGui)},
};

// Looked up by usage, which runs to 231.
constexpr std::array<int16_t, 256> kIndexByUsage = [] {
  std::array<int16_t, 256> index{};
  // Position 0 is a real row (KeyA), so -1 marks a usage without one.
  index.fill(-1);
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i)
    index[kNamedKeys[i].usage] = static_cast<int16_t>(i);
  return index;
}();

}  // namespace

std::optional<Set1Code> set1Code(uint16_t usage) {
  // The size test comes first because a 16-bit usage can lie past the index. Pause (72) is within
  // it but has no row, so it gives nullopt; toScanEvents deals with Pause before it asks here.
  if (usage >= kIndexByUsage.size() || kIndexByUsage[usage] < 0) return std::nullopt;
  return kNamedKeys[kIndexByUsage[usage]].set1;
}

uint16_t usageOfCode(std::string_view code) {
  if (code == "Pause") return static_cast<uint16_t>(KeyUsage::kPause);
  // The row of usage 50 has an empty name, so without this test an empty code would match it and
  // return 50.
  if (code.empty()) return 0;
  const auto* it = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                [code](const NamedKey& k) { return k.code == code; });
  return it == std::end(kNamedKeys) ? 0 : it->usage;
}

std::span<const NamedKey> namedKeys() { return kNamedKeys; }

}  // namespace pw::pc
