#pragma once
// Scan-code sequences of whole key strokes (press and release) on the US layout, with the
// keys the keyboard service stores for them: what a person at a PC keyboard sends. The
// strokes that type text (typeCharacter, pressTab) and the break keys are the platform's
// own, in pc_keys.h.

#include <vector>

#include "keys/pc_keys.h"
#include "platform/platform.h"

namespace pw::pc {

// Whether Ctrl is held around a key.
enum class WithCtrl : bool { kNo, kYes };

// An extended key (one of the grey keys: kHome ... kDelete), optionally with Ctrl held.
std::vector<ScanEvent> pressExtended(uint8_t makeCode, WithCtrl ctrl = WithCtrl::kNo);
std::vector<ScanEvent> pressFunctionKey(int n);  // F1 ... F12
std::vector<ScanEvent> pressPause();             // E1 1D 45 E1 9D C5, no key
std::vector<ScanEvent> pressCtrlNumLock();
std::vector<ScanEvent> pressCtrlPrtSc();
std::vector<ScanEvent> pressShiftAlone();
std::vector<ScanEvent> pressEsc();
std::vector<ScanEvent> pressBackspace();

}  // namespace pw::pc
