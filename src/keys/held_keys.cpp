/*
 * Keeps key events first in, first out, and drains them into the keyboard service until its buffer
 * fills.
 */
#include "keys/held_keys.h"

#include <iterator>
#include <utility>

namespace pw {

void HeldKeys::hold(HeldKey key) {
  if (keys_.size() < kLimit) keys_.push_back(std::move(key));
}

void HeldKeys::deliverCode(const ScanEvent& event, KeySink& sink) {
  if (keyboard_.deliver(event, sink) == KeyboardService::Delivery::kBufferFull) bell_();
}

void HeldKeys::deliverOne(KeySink& sink) {
  if (const auto* code = std::get_if<ScanEvent>(&keys_.front())) {
    deliverCode(*code, sink);
  } else {
    const KeyContext context{keyboard_.shiftState(), keyboard_.numLock()};
    // Room was checked once for the whole host key, so if it gives several codes, later ones can
    // still meet a full buffer and ring the bell.
    for (const ScanEvent& event : toScanEvents(std::get<HostKey>(keys_.front()), context))
      deliverCode(event, sink);
  }
  // Popped last, because code points into the front element.
  keys_.pop_front();
}

bool HeldKeys::deliver(KeySink& sink, Amount amount) {
  bool delivered = false;
  while (!keys_.empty() && !keyboard_.full()) {
    deliverOne(sink);
    delivered = true;
  }
  if (!delivered && amount == Amount::kAtLeastOne && !keys_.empty()) {
    deliverOne(sink);
    delivered = true;
  }
  return delivered;
}

std::deque<HeldKey> HeldKeys::takeAll() { return std::exchange(keys_, {}); }

// kLimit is not applied here, so events from takeAll go back whole.
void HeldKeys::holdFirst(std::deque<HeldKey> keys) {
  keys_.insert(keys_.begin(), std::make_move_iterator(keys.begin()),
               std::make_move_iterator(keys.end()));
}

}  // namespace pw
