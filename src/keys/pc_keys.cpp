/*
 * Builds key strokes as lists of scan events. appendStroke makes the press and release of one key,
 * withModifier wraps a finished stroke, and the other functions combine the two. The stored key
 * sits on the make event alone, so a stroke stores it once.
 */
#include "keys/pc_keys.h"

namespace pw::pc {

void appendStroke(std::vector<ScanEvent>& out, uint8_t make, std::optional<BufferedKey> key,
                  bool extended) {
  if (extended) out.push_back({kPrefixE0, std::nullopt});
  out.push_back({make, key});
  // The release needs its own prefix, or it would read as the release of the plain key with the
  // same code.
  if (extended) out.push_back({kPrefixE0, std::nullopt});
  out.push_back({static_cast<uint8_t>(make | kReleaseBit), std::nullopt});
}

std::vector<ScanEvent> withModifier(uint8_t modifier, const std::vector<ScanEvent>& inner) {
  std::vector<ScanEvent> out;
  out.push_back({modifier, std::nullopt});
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back({static_cast<uint8_t>(modifier | kReleaseBit), std::nullopt});
  return out;
}

std::vector<ScanEvent> typeCharacter(char ch) {
  std::vector<ScanEvent> out;
  if (ch == '\r' || ch == '\n') {
    appendStroke(out, kEnter, BufferedKey{13, kEnter});
    return out;
  }
  const std::optional<AsciiKey> key = asciiKey(ch);
  if (!key) return out;
  appendStroke(out, key->scanCode, BufferedKey{static_cast<uint8_t>(ch), key->scanCode});
  // 'A' becomes left Shift down, 0x1E with character 'A', its release, then Shift up.
  return key->shifted ? withModifier(kLeftShift, out) : out;
}

std::vector<ScanEvent> pressTab() {
  std::vector<ScanEvent> out;
  appendStroke(out, kTab, BufferedKey{9, kTab});
  return out;
}

std::vector<ScanEvent> typeScriptByte(uint8_t byte) {
  if (byte == 13) return typeCharacter('\r');
  if (byte == 9) return pressTab();
  if (byte < 128) {
    std::vector<ScanEvent> stroke = typeCharacter(static_cast<char>(byte));
    // Control bytes without a key, such as 27, come back empty and fall through to the text form
    // below.
    if (!stroke.empty()) return stroke;
  }
  return {{0x00, BufferedKey{byte, 0}}};
}

std::vector<ScanEvent> pressCtrlLetter(char letter) {
  // Setting bit 0x20 makes a capital lowercase, so 'C' finds the key 0x2E; ctrlCode gives 3 for
  // either case.
  const std::optional<AsciiKey> key = asciiKey(static_cast<char>(letter | 0x20));
  if (!key) return {};
  std::vector<ScanEvent> inner;
  appendStroke(inner, key->scanCode, BufferedKey{ctrlCode(letter), key->scanCode});
  return withModifier(kCtrl, inner);
}

std::vector<ScanEvent> pressCtrlBreak() {
  std::vector<ScanEvent> inner;
  appendStroke(inner, kScrollLock, BufferedKey{0, 0}, true);
  return withModifier(kCtrl, inner);
}

}  // namespace pw::pc
