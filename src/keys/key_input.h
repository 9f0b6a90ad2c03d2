#pragma once
// KeyInput: the one rule by which a session's script keys and a person's keys reach the
// keyboard service, shared by every backend. A backend only turns its host's key events
// into HostKeys (or scan codes) and hands them here; each of its waits then asks for the
// keys that wait may take:
//  - the script's keys are typed while the prompt may take them (keys/script_typist.h),
//    each byte as its key stroke (pc::typeScriptByte), no more than the keyboard buffer
//    holds;
//  - keys a person presses while a script is typed are held until after its last line, in
//    the order pressed;
//  - Ctrl+C and Ctrl+Break pressed meanwhile go ahead of the script's next keys, and the
//    script types no more: the program ends as soon as the line editor reads them, and
//    every key after them (the exit key wait's) is the person's again;
//  - keys pressed between two of the script's lines (a help page, the exit key wait) answer
//    that wait only: what they leave in the keyboard buffer is dropped when the next line
//    starts, so it never joins a script line (a break key among it still breaks).
// Without a script, the person's keys go to the keyboard service as it has room for them
// (HeldKeys). Single thread: a backend calls in from its waits and its event handlers.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "keys/held_keys.h"
#include "keys/host_keymap.h"
#include "keys/script_typist.h"
#include "platform/keyboard_service.h"
#include "platform/platform.h"

namespace pw {

// Whether the host held Ctrl down when a key was pressed.
enum class HostCtrl : bool { kUp, kDown };

class KeyInput {
 public:
  // `bell` sounds for each key the full keyboard buffer refuses. `typist` types the
  // session's scripts (none: no scripts); it must outlive this.
  explicit KeyInput(std::function<void()> bell, ScriptTypist* typist = nullptr);
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  void setTypist(ScriptTypist* typist) { typist_ = typist; }
  // A fresh start: no key held or buffered, the keyboard service as new.
  void reset();

  // The keyboard service the keys go into, for the Platform's keyboard functions.
  KeyboardService& keyboard() { return keyboard_; }
  const KeyboardService& keyboard() const { return keyboard_; }

  // A key event of the host, in the order the host gave them.
  void hold(HostKey key, HostCtrl ctrl);
  // A scan code as a host gave it (the scripted platform of the tests).
  void hold(const ScanEvent& code);

  enum class Delivered {
    kNothing,
    kScriptKeys,  // the script's keys, or a break key pressed during it
    kPersonKeys,  // keys the person pressed
  };
  // What a wait (Platform::waitForEvent) takes now: the script's next keys when it may
  // type them, otherwise the person's keys, at least one of them when any is held.
  Delivered deliverToWait(KeySink& sink);
  // The person's keys as far as the keyboard buffer has room for them (while standard
  // input is read), under the same rule. True when one was handed over.
  bool deliverPersonKeys(KeySink& sink);

  // The prompt starts reading a line (Platform::lineInputStarts).
  void lineInputStarts();

  // A script is being typed: keys are left to type.
  bool scriptTyping() const { return typist_ != nullptr && typist_->typing(); }
  // Key events and codes held, not yet handed to the keyboard service.
  std::size_t heldCount() const { return held_.size() + afterScript_.size(); }

 private:
  // The person's keys held now wait for the script's end, unless the script waits between
  // two lines, where they answer that wait.
  void holdUntilScriptEnds();
  // The script is done: the keys held for its end come first, in the order pressed.
  void handBackAfterScript();
  bool typeScriptKeys(KeySink& sink);
  // Delivers the first break key pressed during the script, and stops the script.
  void breakIn(KeySink& sink);

  KeyboardService keyboard_;
  HeldKeys held_;
  ScriptTypist* typist_;
  std::deque<HeldKey> afterScript_;                  // keys held until the script ends
  std::deque<std::vector<ScanEvent>> breakStrokes_;  // break keys pressed during a script
};

}  // namespace pw
