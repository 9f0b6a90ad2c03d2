#pragma once
// From SDL's key events to the PC keyboard: set-1 scan codes (with the 0xE0 prefix for
// the grey keys and the 0xE1 sequence of Pause) and the key that the keyboard service
// stores for a make code. Pure functions, so the whole table can be tested without a
// window.
//
// The key for a make code follows the PC keyboard service: printable characters come from
// the text SDL typed for the key in the user's layout (mapped to code page 437), Ctrl with
// a letter gives its control code (SDL types no text then), and the extended keys give
// character 0 with their key code. Shift, Ctrl, Alt and Num Lock are the keyboard
// service's own state, taken when the key is delivered.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pw::sdl {

// The set-1 make code of a key and whether it comes after 0xE0.
struct Set1Code {
  uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const Set1Code&, const Set1Code&) = default;
};

// Every key of a PC keyboard except Pause (which sends a sequence of its own); none for
// keys a PC keyboard lacks.
std::optional<Set1Code> set1Code(SDL_Scancode scancode);

// One key event as the backend holds it until the keyboard service has room for it.
struct HostKey {
  enum class Kind {
    kPress,
    kRepeat,  // the host's auto-repeat of a held key
    kRelease,
    kTextOnly,  // text that arrived without a key (an input method, a remapped key)
  };
  Kind kind = Kind::kPress;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode sym = SDLK_UNKNOWN;  // the key in the user's layout
  std::string text;                // UTF-8 that SDL typed for this press, if any
  bool altGr = false;              // the right Alt alone was held: its text counts
};

struct KeyContext {
  ShiftState shift;
  bool numLock = false;
};

// The scan codes of one key event, with the key on the make code that stores one.
std::vector<ScanEvent> toScanEvents(const HostKey& key, const KeyContext& context);

}  // namespace pw::sdl
