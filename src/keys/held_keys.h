#pragma once
// HeldKeys: the key events that a backend keeps until the keyboard service has room for
// them, so that keys typed while the keyboard buffer is full wait instead of being lost.
// A host key is turned into scan codes through the shared key map (keys/host_keymap.h)
// only when it is delivered, with the shift and Num Lock state of that moment; a host that
// gives scan codes (the tests' scripted platform) has each code held as it is.

#include <cstddef>
#include <deque>
#include <functional>
#include <variant>

#include "keys/host_keymap.h"
#include "platform/keyboard_service.h"

namespace pw {

// One held event: a host's key event, or a scan code as a host gave it.
using HeldKey = std::variant<HostKey, ScanEvent>;

class HeldKeys {
 public:
  static constexpr std::size_t kLimit = 4096;  // events held beyond this are dropped

  // How many held events a delivery hands over.
  enum class Amount : bool {
    kWhatFits,    // while the keyboard buffer has room
    kAtLeastOne,  // that, or one even when it is full: a wait must see the next key
                  // press (its key is refused with the bell)
  };

  // `bell` sounds for each key that the full keyboard buffer refuses.
  HeldKeys(KeyboardService& keyboard, std::function<void()> bell)
      : keyboard_(keyboard), bell_(std::move(bell)) {}

  void hold(HeldKey key);
  // Hands held events to the sink, as many as `amount` says. True when one was handed over.
  bool deliver(KeySink& sink, Amount amount);

  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void clear() { keys_.clear(); }
  // Takes every held event out, in the order pressed.
  std::deque<HeldKey> takeAll();
  // Puts events ahead of those held now, in their order.
  void holdFirst(std::deque<HeldKey> keys);

 private:
  void deliverOne(KeySink& sink);
  void deliverCode(const ScanEvent& event, KeySink& sink);

  KeyboardService& keyboard_;
  std::function<void()> bell_;
  std::deque<HeldKey> keys_;
};

}  // namespace pw
