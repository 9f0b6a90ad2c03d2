#pragma once
// AltEnterGate: Alt+Enter switches the window to full screen and back, and none of it
// reaches the program. An Alt press alone would already end a key wait (a help page, the
// start-up pause), so the gate holds each Alt press back until the next key event shows
// whether Enter follows:
//  - Enter follows: the screen switches; the Alt press, the Enter press, its repeats and
//    its release are all kept from the program, and so is the Alt release.
//  - anything else follows (the Alt release, another key, text): the Alt press goes on,
//    then that event, so Alt alone still ends a wait once released.
// After a switch, a key pressed while Alt is still held gets the Alt press first, so that
// Alt+key still reads as Alt+key.

#include <SDL.h>

#include <optional>
#include <vector>

#include "backends/sdl/sdl_keymap.h"

namespace pw::sdl {

class AltEnterGate {
 public:
  struct Passed {
    std::vector<HostKey> keys;      // what goes on to the program, in order
    bool toggleFullScreen = false;  // Alt+Enter was pressed
  };

  // One key event, in the order the host gave them; `altDown` is the host's word that an
  // Alt key is down (an Alt press the program has already seen counts for Alt+Enter too).
  Passed take(HostKey key, bool altDown);
  // True while an Alt press is held back.
  bool holding() const { return heldAlt_.has_value(); }

 private:
  static bool isAlt(SDL_Scancode s) { return s == SDL_SCANCODE_LALT || s == SDL_SCANCODE_RALT; }
  static bool isEnter(SDL_Scancode s) {
    return s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER;
  }

  std::optional<HostKey> heldAlt_;              // an Alt press not yet passed on
  std::optional<HostKey> swallowedAlt_;         // the Alt press of a switch, its key still down
  std::optional<SDL_Scancode> swallowedEnter_;  // the Enter key of a switch, still down
};

}  // namespace pw::sdl
