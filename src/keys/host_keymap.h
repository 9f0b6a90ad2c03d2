#pragma once
// From a host's key events to the PC keyboard: set-1 scan codes (with the 0xE0 prefix for
// the grey keys and the 0xE1 sequence of Pause) and the key that the keyboard service
// stores for a make code. Pure functions, shared by the window and the web page, so the
// whole table can be tested without either.
//
// The key for a make code follows the PC keyboard service: printable characters come from
// the text the host typed for the key in the user's layout (mapped to code page 437), Ctrl
// with a letter gives its control code (found by the key's meaning in the layout), and the
// extended keys give character 0 with their key code. Shift, Ctrl, Alt and Num Lock are
// the keyboard service's own state, taken when the key is delivered.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pw {

// One key event as a backend holds it until the keyboard service has room for it.
struct HostKey {
  enum class Kind {
    kPress,
    kRepeat,  // the host's auto-repeat of a held key
    kRelease,
    kTextOnly,  // text that arrived without a key (an input method, a remapped key)
  };
  Kind kind = Kind::kPress;
  uint16_t usage = 0;   // the physical key: its USB usage (see keys/key_table.h)
  char layoutChar = 0;  // the key's unshifted character in the user's layout, if ASCII
  std::string text;     // UTF-8 that the host typed for this press, if any
  bool altGr = false;   // the right Alt alone was held: its text counts
};

struct KeyContext {
  ShiftState shift;
  bool numLock = false;
};

// The scan codes of one key event, with the key on the make code that stores one.
std::vector<ScanEvent> toScanEvents(const HostKey& key, const KeyContext& context);

}  // namespace pw
