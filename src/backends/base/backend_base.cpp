/*
 * Queues scripts in typist_, which keys_ holds by address, and passes the start and return of each
 * line input to the typist and the listeners. The picture pointers are borrowed, and set from
 * enterGraphicsMode until restoreDisplayMode.
 */
#include "backends/base/backend_base.h"

#include <utility>
#include <vector>

namespace pw {

BackendBase::BackendBase() : keys_([this] { bell(); }, &typist_) {}

void BackendBase::typeScript(Script script) { typist_.add(std::move(script)); }

void BackendBase::useSession(ScriptSession& session) {
  for (Script& script : session.takeScripts()) typeScript(std::move(script));
  listeners_.lines = &session;
}

// Assigns typist_ in place, so the address keys_ holds stays valid; listeners_ and jumped_ carry
// over.
void BackendBase::startFresh() {
  keys_.reset();
  typist_ = ScriptTypist{};
}

bool BackendBase::enterGraphicsMode(const PixelPlane& plane, const ScreenPalette& palette) {
  plane_ = &plane;
  palette_ = &palette;
  if (showScreen(plane, palette)) return true;
  plane_ = nullptr;
  palette_ = nullptr;
  return false;
}

void BackendBase::restoreDisplayMode() {
  // Runs while plane_ and palette_ are still set; afterwards tellRunEnds reports nothing.
  restoreScreen();
  plane_ = nullptr;
  palette_ = nullptr;
}

void BackendBase::tellRunEnds() {
  if (listeners_.buildUp != nullptr && plane_ != nullptr)
    listeners_.buildUp->runEnds(*plane_, *palette_);
}

void BackendBase::lineInputStarts() {
  // Comes before keys_ is told, so the picture precedes this line's typing.
  if (listeners_.buildUp != nullptr && plane_ != nullptr)
    listeners_.buildUp->lineInputStarts(*plane_, *palette_);
  keys_.lineInputStarts();  // the typist may type the line's keys now
  if (listeners_.lines != nullptr) listeners_.lines->lineInputStarts();
}

void BackendBase::lineReturned(std::string_view line) {
  // The typist goes on to its next line only once it has heard of this one's return.
  const std::optional<ScriptLineOrigin> origin = typist_.lineReturned();
  if (listeners_.lines != nullptr) listeners_.lines->lineReturned(line, origin);
}

// Pending keys win over the deadline; with none, an endless wait quits.
WaitResult BackendBase::waitWithoutKeyboard(Micros deadline, KeySink& sink) {
  if (keys_.deliverToWait(sink) != KeyInput::Delivered::kNothing) return WaitResult::kEvent;
  if (deadline == kForever) return WaitResult::kQuit;
  const Micros t = now();
  // Instead of sleeping, adds the remaining time: deadline 500 at time 200 adds 300, a past
  // deadline nothing.
  if (deadline > t) jumped_ += deadline - t;
  return WaitResult::kDeadline;
}

}  // namespace pw
