#pragma once
// QuietPlatform: a run on the page that nobody sees or types into, which behaves as the
// headless backend does as far as the screen sees it: the script is typed while the prompt
// reads, every other wait ends at once (a key wait finds no keyboard, a timed one moves the
// clock to its deadline), and both standard streams are the console (PageConsolePlatform),
// so the typed text is painted. Nothing is shown, sounded or slept: the run goes from start
// to end in one call, while the page's own run may sleep in a wait. The run that makes the
// page's GIF and the warm-up run on it.

#include <utility>

#include "backends/web/page_console.h"
#include "platform/platform.h"
#include "session/script.h"

namespace pw {

class QuietPlatform final : public PageConsolePlatform {
 public:
  // `listeners` hear the run as the headless backend's hear it (BackendBase).
  QuietPlatform(Script script, const RunListeners& listeners) {
    typeScript(std::move(script));
    setListeners(listeners);
  }

  void bell() override {}
  bool hasKeyboard() const override { return false; }
  // The clock stands still but for the waits' jumps.
  Micros now() const override { return jumpedTime(); }
  WaitResult waitForEvent(Micros deadline, KeySink& sink) override {
    return waitWithoutKeyboard(deadline, sink);
  }

 private:
  bool showScreen(const PixelPlane&, const ScreenPalette&) override { return true; }
  void restoreScreen() override { tellRunEnds(); }
};

}  // namespace pw
