#pragma once
// HeldKeys: the host's key events that a backend keeps until the keyboard service has room
// for them, so that keys typed while the keyboard buffer is full wait instead of being
// lost. Each is turned into scan codes through the shared key map (keys/host_keymap.h)
// only when it is delivered, with the shift and Num Lock state of that moment.

#include <cstddef>
#include <deque>
#include <functional>

#include "keys/host_keymap.h"
#include "platform/keyboard_service.h"

namespace pw {

class HeldKeys {
 public:
  static constexpr std::size_t kLimit = 4096;  // host keys held beyond this are dropped

  // `bell` sounds for each key that the full keyboard buffer refuses.
  HeldKeys(KeyboardService& keyboard, std::function<void()> bell)
      : keyboard_(keyboard), bell_(std::move(bell)) {}

  void hold(HostKey key);
  // Hands held keys to the sink while the keyboard buffer has room; with `forceOne`, one
  // key even when it is full (a wait must see the next key press; its key is refused).
  // True when a key was handed over.
  bool deliver(KeySink& sink, bool forceOne);

  bool empty() const { return keys_.empty(); }
  void clear() { keys_.clear(); }
  // Takes every held key out, in the order pressed.
  std::deque<HostKey> takeAll();
  // Puts keys ahead of those held now, in their order.
  void holdFirst(std::deque<HostKey> keys);

 private:
  void deliverOne(KeySink& sink);

  KeyboardService& keyboard_;
  std::function<void()> bell_;
  std::deque<HostKey> keys_;
};

}  // namespace pw
