#include "support/key_strokes.h"

#include <optional>

namespace pw::pc {

namespace {

void stroke(std::vector<ScanEvent>& out, uint8_t make, std::optional<BufferedKey> key,
            bool extended = false) {
  if (extended) out.push_back({kPrefixE0, std::nullopt});
  out.push_back({make, key});
  if (extended) out.push_back({kPrefixE0, std::nullopt});
  out.push_back({static_cast<uint8_t>(make | kReleaseBit), std::nullopt});
}

void withModifier(std::vector<ScanEvent>& out, uint8_t modifier,
                  const std::vector<ScanEvent>& inner) {
  out.push_back({modifier, std::nullopt});
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back({static_cast<uint8_t>(modifier | kReleaseBit), std::nullopt});
}

}  // namespace

std::vector<ScanEvent> typeCharacter(char ch) {
  std::vector<ScanEvent> out;
  if (ch == '\r' || ch == '\n') {
    stroke(out, kEnter, BufferedKey{13, kEnter});
    return out;
  }
  const std::optional<AsciiKey> key = asciiKey(ch);
  if (!key) return out;
  std::vector<ScanEvent> inner;
  stroke(inner, key->scanCode, BufferedKey{static_cast<uint8_t>(ch), key->scanCode});
  if (key->shifted)
    withModifier(out, kLeftShift, inner);
  else
    out = inner;
  return out;
}

std::vector<ScanEvent> pressCtrlLetter(char letter) {
  const std::optional<AsciiKey> key = asciiKey(static_cast<char>(letter | 0x20));
  std::vector<ScanEvent> inner, out;
  if (!key) return out;
  stroke(inner, key->scanCode, BufferedKey{ctrlCode(letter), key->scanCode});
  withModifier(out, kCtrl, inner);
  return out;
}

std::vector<ScanEvent> pressExtended(uint8_t makeCode, bool withCtrl) {
  uint8_t keyCode = makeCode;
  if (withCtrl) {
    switch (makeCode) {
      case kLeft:
        keyCode = kCtrlLeftKey;
        break;
      case kRight:
        keyCode = kCtrlRightKey;
        break;
      case kEnd:
        keyCode = kCtrlEndKey;
        break;
      case kPageDown:
        keyCode = kCtrlPageDownKey;
        break;
      case kHome:
        keyCode = kCtrlHomeKey;
        break;
      case kPageUp:
        keyCode = kCtrlPageUpKey;
        break;
      case kUp:
        keyCode = kCtrlUpKey;
        break;
      case kDown:
        keyCode = kCtrlDownKey;
        break;
      case kInsert:
        keyCode = kCtrlInsertKey;
        break;
      case kDelete:
        keyCode = kCtrlDeleteKey;
        break;
      default:
        break;
    }
  }
  std::vector<ScanEvent> inner, out;
  stroke(inner, makeCode, BufferedKey{0, keyCode}, /*extended=*/true);
  if (withCtrl)
    withModifier(out, kCtrl, inner);
  else
    out = inner;
  return out;
}

std::vector<ScanEvent> pressFunctionKey(int n) {
  std::vector<ScanEvent> out;
  if (n >= 1 && n <= 10) {
    const auto make = static_cast<uint8_t>(kF1 + n - 1);
    stroke(out, make, BufferedKey{0, make});
  } else if (n == 11) {
    stroke(out, kF11, BufferedKey{0, kF11Key});
  } else if (n == 12) {
    stroke(out, kF12, BufferedKey{0, kF12Key});
  }
  return out;
}

std::vector<ScanEvent> pressPause() {
  return {{kPrefixE1, std::nullopt},
          {kCtrl, std::nullopt},
          {kNumLock, std::nullopt},
          {kPrefixE1, std::nullopt},
          {kCtrl | kReleaseBit, std::nullopt},
          {kNumLock | kReleaseBit, std::nullopt}};
}

std::vector<ScanEvent> pressCtrlBreak() {
  std::vector<ScanEvent> inner, out;
  stroke(inner, kScrollLock, BufferedKey{0, 0}, /*extended=*/true);
  withModifier(out, kCtrl, inner);
  return out;
}

std::vector<ScanEvent> pressCtrlNumLock() {
  std::vector<ScanEvent> inner, out;
  stroke(inner, kNumLock, std::nullopt);
  withModifier(out, kCtrl, inner);
  return out;
}

std::vector<ScanEvent> pressCtrlPrtSc() {
  std::vector<ScanEvent> inner, out;
  stroke(inner, kPrtScOrKpStar, BufferedKey{0, kCtrlPrtScKey}, /*extended=*/true);
  withModifier(out, kCtrl, inner);
  return out;
}

std::vector<ScanEvent> pressShiftAlone() {
  return {{kLeftShift, std::nullopt}, {kLeftShift | kReleaseBit, std::nullopt}};
}

std::vector<ScanEvent> pressEsc() {
  std::vector<ScanEvent> out;
  stroke(out, kEsc, BufferedKey{27, kEsc});
  return out;
}

std::vector<ScanEvent> pressBackspace() {
  std::vector<ScanEvent> out;
  stroke(out, kBackspace, BufferedKey{8, kBackspace});
  return out;
}

std::vector<ScanEvent> pressTab() {
  std::vector<ScanEvent> out;
  stroke(out, kTab, BufferedKey{9, kTab});
  return out;
}

}  // namespace pw::pc
