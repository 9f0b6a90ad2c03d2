#include "backends/sdl/alt_enter_gate.h"

namespace pw::sdl {

AltEnterGate::Passed AltEnterGate::take(HostKey key, bool altDown) {
  using Kind = HostKey::Kind;
  Passed out;
  const bool press = key.kind == Kind::kPress;

  // The Enter key of a switch: its repeats and release stay here.
  if (swallowedEnter_ && key.scancode == *swallowedEnter_ && key.kind != Kind::kTextOnly) {
    if (key.kind == Kind::kRelease) swallowedEnter_.reset();
    return out;
  }
  // Enter while an Alt press is held back, or while an Alt key is down.
  if (press && isEnter(key.scancode) && (heldAlt_ || swallowedAlt_ || altDown)) {
    if (heldAlt_) swallowedAlt_ = std::move(heldAlt_);
    heldAlt_.reset();
    swallowedEnter_ = key.scancode;
    out.toggleFullScreen = true;
    return out;
  }
  if (swallowedAlt_ && key.scancode == swallowedAlt_->scancode && key.kind != Kind::kTextOnly) {
    if (key.kind == Kind::kRelease) swallowedAlt_.reset();  // its press never went on
    return out;                                             // nor do its repeats
  }
  // A held Alt's own repeats change nothing.
  if (heldAlt_ && key.kind == Kind::kRepeat && key.scancode == heldAlt_->scancode) return out;

  if (heldAlt_) {
    out.keys.push_back(std::move(*heldAlt_));
    heldAlt_.reset();
  } else if (swallowedAlt_ && (press || key.kind == Kind::kTextOnly)) {
    // Alt is still down after a switch and another key comes: it is Alt+key after all.
    out.keys.push_back(std::move(*swallowedAlt_));
    swallowedAlt_.reset();
  }
  if (press && isAlt(key.scancode)) {
    heldAlt_ = std::move(key);
    return out;
  }
  out.keys.push_back(std::move(key));
  return out;
}

}  // namespace pw::sdl
