#include "support/scripted_platform.h"

#include <algorithm>

#include "support/key_strokes.h"

namespace pw {

void ScriptedPlatform::keysAt(Micros at, const std::vector<ScanEvent>& events) {
  // Keep the script sorted by time; equal times stay in the order they were added.
  auto pos = std::upper_bound(script_.begin(), script_.end(), at,
                              [](Micros t, const Timed& e) { return t < e.at; });
  std::vector<Timed> timed;
  for (const ScanEvent& e : events) timed.push_back({at, e});
  script_.insert(pos, timed.begin(), timed.end());
}

void ScriptedPlatform::typeAt(Micros at, std::string_view text) {
  std::vector<ScanEvent> events;
  for (char ch : text) {
    std::vector<ScanEvent> stroke = pc::typeCharacter(ch);
    events.insert(events.end(), stroke.begin(), stroke.end());
  }
  // The whole text shares one time, so its keys are paced by how fast the program takes them, not
  // by the clock.
  keysAt(at, events);
}

void ScriptedPlatform::redirectStdin(std::string_view bytes) {
  stdinConsole_ = false;
  stdin_.assign(bytes.begin(), bytes.end());
  stdinNext_ = 0;
}

bool ScriptedPlatform::showScreen(const PixelPlane&, const ScreenPalette&) {
  if (graphicsFails_) return false;
  ++graphicsEntered_;
  return true;
}

void ScriptedPlatform::restoreScreen() {
  tellRunEnds();  // as the headless backend tells it of a run not cut short
  if (const PixelPlane* plane = shownPlane())
    lastFrame_.assign(plane->row(0), plane->row(0) + kPlaneWidth * kPlaneHeight);
  ++displayRestored_;
  displayRestoredAt_ = now_;
}

void ScriptedPlatform::holdDue() {
  while (!script_.empty() && script_.front().at <= now_) {
    keys().hold(script_.front().event);
    script_.pop_front();
  }
}

WaitResult ScriptedPlatform::waitForEvent(Micros deadline, KeySink& sink) {
  waitStarts_.push_back(now_);
  // A script is typed as fast as the program takes it: no time passes. A full buffer holds
  // typed-ahead keys back until keys are taken; waiting on a full buffer hands on the next
  // code all the same (its key is refused with the bell).
  for (;;) {
    holdDue();
    if (keys().deliverToWait(sink) != KeyInput::Delivered::kNothing) return WaitResult::kEvent;
    if (script_.empty() || script_.front().at > deadline) break;
    now_ = std::max(now_, script_.front().at);
  }
  if (deadline == kForever) {
    quitGiven_ = true;
    return WaitResult::kQuit;
  }
  now_ = std::max(now_, deadline);
  return WaitResult::kDeadline;
}

StdinRead ScriptedPlatform::readStdinByte(KeySink& sink) {
  holdDue();
  keys().deliverPersonKeys(sink);
  if (stdinNext_ == stdin_.size()) {
    if (closeAtStdinEnd_) quitGiven_ = true;
    return {closeAtStdinEnd_ ? StdinRead::Kind::kQuit : StdinRead::Kind::kEnd, 0};
  }
  const auto byte = static_cast<uint8_t>(stdin_[stdinNext_++]);
  return {StdinRead::Kind::kByte, byte};
}

std::span<const uint8_t> ScriptedPlatform::stdinAtHand() const {
  if (!headlessStdin_ || stdinConsole_) return {};
  return {reinterpret_cast<const uint8_t*>(stdin_.data()) + stdinNext_, stdin_.size() - stdinNext_};
}

void ScriptedPlatform::takeStdin(std::size_t count) {
  // Clamping keeps stdinNext_ within stdin_; the end test in readStdinByte and the subtraction in
  // stdinAtHand both rely on that.
  stdinNext_ += std::min(count, stdin_.size() - stdinNext_);
}

void ScriptedPlatform::writeStdout(std::span<const uint8_t> bytes) {
  stdout_.append(bytes.begin(), bytes.end());
}

bool ScriptedPlatform::openPrinter() {
  if (printerOpenFails_) return false;
  printerOpen_ = true;
  return true;
}

bool ScriptedPlatform::printByte(uint8_t byte) {
  if (!printerOpen_) return false;
  // A limit of 3 lets three bytes through and refuses the fourth. The count spans reopenings,
  // since printed_ is not cleared.
  if (printerFailAfter_ && printed_.size() >= *printerFailAfter_) return false;
  printed_.push_back(static_cast<char>(byte));
  return true;
}

}  // namespace pw
