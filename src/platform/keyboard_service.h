#pragma once
// KeyboardService: the part of a keyboard that every backend shares. It hands each scan
// code to the core's hook and, for a code that is passed on, keeps the shift state and
// stores the event's key in a small buffer, as a PC keyboard service does. It also keeps
// the Num Lock state, which a backend reads to decide what a numeric-pad key gives.

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/platform.h"

namespace pw {

class KeyboardService {
 public:
  static constexpr std::size_t kCapacity = 15;  // keys; one more is refused with the bell

  enum class Delivery { kSwallowed, kPassed, kBufferFull };
  // Runs the hook on `event.code`; if it passes, applies the code to the shift state and
  // stores the key (kBufferFull when there was no room: the backend sounds the bell).
  Delivery deliver(const ScanEvent& event, KeySink& sink);

  bool keyWaiting() const { return !buffer_.empty(); }
  bool full() const { return buffer_.size() >= kCapacity; }
  std::optional<BufferedKey> takeKey();
  void flush() { buffer_.clear(); }
  ShiftState shiftState() const { return shift_; }
  // Num Lock switches on each Num Lock press that is passed on without Ctrl (Ctrl+Num Lock
  // is the pause combination, not a switch); a held key's repeats do not switch it again.
  bool numLock() const { return numLock_; }
  void setNumLock(bool on) { numLock_ = on; }

 private:
  void applyToShiftState(uint8_t code, bool extended);

  std::deque<BufferedKey> buffer_;
  ShiftState shift_;
  bool leftShift_ = false;
  bool rightShift_ = false;
  bool leftCtrl_ = false;
  bool rightCtrl_ = false;
  bool leftAlt_ = false;
  bool rightAlt_ = false;
  bool afterPrefix_ = false;  // the last code seen was 0xE0
  bool numLock_ = false;
  bool numLockHeld_ = false;
};

}  // namespace pw
