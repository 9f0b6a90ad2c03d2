#include "platform/keyboard_service.h"

namespace pw {

KeyboardService::Delivery KeyboardService::deliver(const ScanEvent& event, KeySink& sink) {
  if (!sink.keyboardHook(event.code)) return Delivery::kSwallowed;
  applyToShiftState(event.code);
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

void KeyboardService::applyToShiftState(uint8_t code) {
  const bool press = (code & 0x80) == 0;
  switch (code & 0x7F) {
    case 0x1D:
      shift_.ctrl = press;
      break;  // either Ctrl (the right one comes after 0xE0)
    case 0x38:
      shift_.alt = press;
      break;  // either Alt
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
}

}  // namespace pw
