#pragma once
// From SDL's key events to the PC keyboard, through the shared key map
// (keys/host_keymap.h). SDL's scan codes are USB usages, which the key table is
// indexed by; SDL's key codes for printable keys are the keys' characters in the layout.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "keys/host_keymap.h"
#include "keys/key_table.h"

namespace pw::sdl {

// Every key of a PC keyboard except Pause (which sends a sequence of its own); none for
// keys a PC keyboard lacks.
std::optional<pc::Set1Code> set1Code(SDL_Scancode scancode);

// One key event as the backend holds it until the keyboard service has room for it.
struct HostKey {
  using Kind = pw::HostKey::Kind;
  Kind kind = Kind::kPress;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode sym = SDLK_UNKNOWN;  // the key in the user's layout
  std::string text;                // UTF-8 that SDL typed for this press, if any
  bool altGr = false;              // the right Alt alone was held: its text counts
};

using pw::KeyContext;

// The key event as the shared key map takes it.
pw::HostKey toHostKey(const HostKey& key);

// The scan codes of one key event, with the key on the make code that stores one.
std::vector<ScanEvent> toScanEvents(const HostKey& key, const KeyContext& context);

}  // namespace pw::sdl
