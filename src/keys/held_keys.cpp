#include "keys/held_keys.h"

#include <iterator>
#include <utility>

namespace pw {

void HeldKeys::hold(HostKey key) {
  if (keys_.size() < kLimit) keys_.push_back(std::move(key));
}

void HeldKeys::deliverOne(KeySink& sink) {
  const KeyContext context{keyboard_.shiftState(), keyboard_.numLock()};
  for (const ScanEvent& event : toScanEvents(keys_.front(), context))
    if (keyboard_.deliver(event, sink) == KeyboardService::Delivery::kBufferFull) bell_();
  keys_.pop_front();
}

bool HeldKeys::deliver(KeySink& sink, bool forceOne) {
  bool delivered = false;
  while (!keys_.empty() && !keyboard_.full()) {
    deliverOne(sink);
    delivered = true;
  }
  if (!delivered && forceOne && !keys_.empty()) {
    deliverOne(sink);
    delivered = true;
  }
  return delivered;
}

std::deque<HostKey> HeldKeys::takeAll() { return std::exchange(keys_, {}); }

void HeldKeys::holdFirst(std::deque<HostKey> keys) {
  keys_.insert(keys_.begin(), std::make_move_iterator(keys.begin()),
               std::make_move_iterator(keys.end()));
}

}  // namespace pw
