/*
 * Builds the scan events of whole key strokes as plain vectors, touching no keyboard state. Each
 * stroke pairs a make code with the key it stores, or with std::nullopt when it stores none. Ctrl
 * combinations are built inside out: the inner stroke comes first, then withModifier wraps it in
 * the Ctrl codes.
 */
#include "support/key_strokes.h"

#include <optional>

namespace pw::pc {

namespace {

std::vector<ScanEvent> stroke(uint8_t make, std::optional<BufferedKey> key) {
  std::vector<ScanEvent> out;
  appendStroke(out, make, key);
  return out;
}

// The stroke of an extended key: each code after the 0xE0 prefix.
std::vector<ScanEvent> extendedStroke(uint8_t make, std::optional<BufferedKey> key) {
  std::vector<ScanEvent> out;
  appendStroke(out, make, key, true);
  return out;
}

// The key codes that the grey keys store with Ctrl held.
struct CtrlGreyKey {
  uint8_t make;
  uint8_t keyCode;
};
constexpr CtrlGreyKey kCtrlGreyKeys[] = {
    {kLeft, kCtrlLeftKey},     {kRight, kCtrlRightKey},
    {kEnd, kCtrlEndKey},       {kPageDown, kCtrlPageDownKey},
    {kHome, kCtrlHomeKey},     {kPageUp, kCtrlPageUpKey},
    {kUp, kCtrlUpKey},         {kDown, kCtrlDownKey},
    {kInsert, kCtrlInsertKey}, {kDelete, kCtrlDeleteKey},
};

}  // namespace

std::vector<ScanEvent> pressExtended(uint8_t makeCode, WithCtrl ctrl) {
  const bool withCtrl = ctrl == WithCtrl::kYes;
  // An extended key stores its own make code unless Ctrl is held and the table has an entry for
  // it; a key missing from the table keeps its make code even with Ctrl.
  uint8_t keyCode = makeCode;
  if (withCtrl)
    for (const CtrlGreyKey& k : kCtrlGreyKeys)
      if (k.make == makeCode) keyCode = k.keyCode;
  const std::vector<ScanEvent> inner = extendedStroke(makeCode, BufferedKey{0, keyCode});
  return withCtrl ? withModifier(kCtrl, inner) : inner;
}

std::vector<ScanEvent> pressFunctionKey(int n) {
  if (n >= 1 && n <= 10) {
    // F1 to F10 have consecutive make codes, so n = 3 gives kF1 + 2, which is also the stored key
    // code. F11 and F12 lie outside that run, and any other n gives an empty sequence.
    const auto make = static_cast<uint8_t>(kF1 + n - 1);
    return stroke(make, BufferedKey{0, make});
  }
  if (n == 11) return stroke(kF11, BufferedKey{0, kF11Key});
  if (n == 12) return stroke(kF12, BufferedKey{0, kF12Key});
  return {};
}

std::vector<ScanEvent> pressPause() {
  // Spelled out by hand because one prefix covers two codes, and the release half follows within
  // the same press.
  return {{kPrefixE1, std::nullopt},
          {kCtrl, std::nullopt},
          {kNumLock, std::nullopt},
          {kPrefixE1, std::nullopt},
          {kCtrl | kReleaseBit, std::nullopt},
          {kNumLock | kReleaseBit, std::nullopt}};
}

std::vector<ScanEvent> pressCtrlNumLock() {
  return withModifier(kCtrl, stroke(kNumLock, std::nullopt));
}

std::vector<ScanEvent> pressCtrlPrtSc() {
  return withModifier(kCtrl, extendedStroke(kPrtScOrKpStar, BufferedKey{0, kCtrlPrtScKey}));
}

std::vector<ScanEvent> pressShiftAlone() {
  return {{kLeftShift, std::nullopt}, {kLeftShift | kReleaseBit, std::nullopt}};
}

std::vector<ScanEvent> pressEsc() { return stroke(kEsc, BufferedKey{27, kEsc}); }

std::vector<ScanEvent> pressBackspace() { return stroke(kBackspace, BufferedKey{8, kBackspace}); }

}  // namespace pw::pc
