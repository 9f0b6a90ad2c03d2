#pragma once
// KeyboardlessRunPlatform: the platform of a run that the page makes on a Machine of its own
// beside its own run (the GIF of a script, the steps of one). It behaves as the headless
// backend does as far as the screen sees it: the script is typed while the prompt reads,
// every other wait ends at once (a key wait finds no keyboard, a timed one moves the clock to
// its deadline), and both standard streams are the console (PageConsolePlatform), so the
// typed text is painted. The listeners hear what the headless backend's hear (BackendBase).
// Such a run never sleeps, so the page may make one while its own run sleeps in a wait.

#include <initializer_list>
#include <optional>
#include <utility>

#include "backends/web/page_console.h"
#include "platform/platform.h"
#include "platform/run_observer.h"
#include "program/run_end.h"
#include "session/script.h"

namespace pw {

class KeyboardlessRunPlatform final : public PageConsolePlatform {
 public:
  KeyboardlessRunPlatform(Script script, const RunListeners& listeners) {
    typeScript(std::move(script));
    setListeners(listeners);
  }

  void bell() override {}
  bool hasKeyboard() const override { return false; }
  // The clock stands still but for the waits' jumps.
  Micros now() const override { return jumpedTime(); }
  WaitResult waitForEvent(Micros deadline, KeySink& sink) override {
    if (endNow_ != nullptr && *endNow_) return WaitResult::kQuit;
    return waitWithoutKeyboard(deadline, sink);
  }
  // Once `*endNow` is true, the run ends at its next wait, as a closed window ends it.
  void endWhen(const bool* endNow) { endNow_ = endNow; }

 private:
  bool showScreen(const PixelPlane&, const ScreenPalette&) override { return true; }
  void restoreScreen() override { tellRunEnds(); }
  const bool* endNow_ = nullptr;
};

// Runs `script` on a fresh Machine on such a platform, with `listeners` and `observers`
// (which must outlive the call), to its end, or to the first wait once `*endNow` is true
// (none: to its end). Returns how it ended.
std::optional<RunEnd> runWithoutKeyboard(Script script, const RunListeners& listeners,
                                         std::initializer_list<RunObserver*> observers,
                                         const bool* endNow = nullptr);

}  // namespace pw
