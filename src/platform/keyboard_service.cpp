#include "platform/keyboard_service.h"

namespace pw {

KeyboardService::Delivery KeyboardService::deliver(const ScanEvent& event, KeySink& sink) {
  // Whether this code follows 0xE0 is the keyboard's own knowledge: it holds even when the
  // hook swallows the prefix and passes the code.
  const bool extended = afterPrefix_;
  afterPrefix_ = event.code == 0xE0;
  if (!sink.keyboardHook(event.code)) return Delivery::kSwallowed;
  applyToShiftState(event.code, extended);
  if (!event.key) return Delivery::kPassed;
  if (full()) return Delivery::kBufferFull;
  buffer_.push_back(*event.key);
  return Delivery::kPassed;
}

std::optional<BufferedKey> KeyboardService::takeKey() {
  if (buffer_.empty()) return std::nullopt;
  BufferedKey key = buffer_.front();
  buffer_.pop_front();
  return key;
}

void KeyboardService::applyToShiftState(uint8_t code, bool extended) {
  const bool press = (code & 0x80) == 0;
  switch (code & 0x7F) {
    case 0x1D:  // the right Ctrl comes after 0xE0
      (extended ? rightCtrl_ : leftCtrl_) = press;
      break;
    case 0x38:  // the right Alt comes after 0xE0
      (extended ? rightAlt_ : leftAlt_) = press;
      break;
    case 0x2A:
      leftShift_ = press;
      break;
    case 0x36:
      rightShift_ = press;
      break;
    case 0x45:
      if (press && !numLockHeld_ && !shift_.ctrl) numLock_ = !numLock_;
      numLockHeld_ = press;
      return;
    default:
      return;
  }
  shift_.shift = leftShift_ || rightShift_;
  shift_.ctrl = leftCtrl_ || rightCtrl_;
  shift_.alt = leftAlt_ || rightAlt_;
}

}  // namespace pw
