#pragma once
// The web page's backend (emscripten): the 640x350 plane drawn into a canvas of the page,
// keys from the browser's keyboard events on the picture's keyboard (a text field over the
// canvas, which also takes the text of input methods and soft keyboards), the clock from
// performance.now(),
// and waits that give the browser back its thread (-sASYNCIFY) until a key, a script or the
// deadline wakes them. The page's script (web/page.js) does the scaling, the controls
// and the sound; this side calls it through a few functions on `Module`.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/shown_frame.h"
#include "backends/web/page_console.h"
#include "backends/web/web_run_observer.h"
#include "graphics/pixel_plane.h"
#include "keys/key_input.h"
#include "platform/platform.h"
#include "session/script.h"
#include "session/script_typist.h"

struct EmscriptenKeyboardEvent;
struct EmscriptenFocusEvent;

namespace pw {

class WebPlatform final : public PageConsolePlatform {
 public:
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // A fresh start for the next run: no keys held or buffered, no scripts left to type.
  void beginRun();
  // Queues the lines of a script to be typed at the prompt.
  void queueScript(Script script);
  // Who hears of the run's lines and waits (none: nobody); it must outlive the platform.
  void setObserver(WebRunObserver* observer) { observer_ = observer; }
  bool typingScript() const { return typist_.typing(); }
  // Text that reached the picture without keys (an input method's or a soft keyboard's),
  // typed as the characters it holds.
  void typeText(std::string_view utf8);
  // A key that a soft keyboard gave only as an edit of the text (Backspace, Enter), by its
  // KeyboardEvent.code: pressed and released.
  void pressKey(std::string_view code);
  // The screen as it stands (the run's plane), or as the last run left it; null before
  // the first run has set the screen.
  const PixelPlane* shownPlane() const { return plane_ != nullptr ? plane_ : endPlane_.get(); }
  const ScreenPalette* shownPalette() const {
    return palette_ != nullptr ? palette_ : endPalette_ ? &*endPalette_ : nullptr;
  }

  // --- Display ---
  bool enterGraphicsMode(const PixelPlane& plane, const ScreenPalette& palette) override;
  void restoreDisplayMode() override;
  bool displayActive() const override { return plane_ != nullptr; }

  // --- Bell ---
  void bell() override;

  // --- Keyboard ---
  bool hasKeyboard() const override { return true; }
  bool keyWaiting() const override { return keys_.keyboard().keyWaiting(); }
  std::optional<BufferedKey> takeKey() override { return keys_.keyboard().takeKey(); }
  void flushKeys() override { keys_.keyboard().flush(); }
  ShiftState shiftState() const override { return keys_.keyboard().shiftState(); }

  // --- Clock and waiting ---
  Micros now() const override;
  WaitResult waitForEvent(Micros deadline, KeySink& sink) override;

  // --- Standard streams and printer: PageConsolePlatform ---

  // --- Line input ---
  void lineInputStarts() override;
  void lineReturned(std::string_view line) override;

 private:
  static int onKey(int eventType, const EmscriptenKeyboardEvent* event, void* self);
  static int onBlur(int eventType, const EmscriptenFocusEvent* event, void* self);
  bool handleKey(int eventType, const EmscriptenKeyboardEvent& event);
  void releaseHeldKeys();
  void presentIfChanged();
  Micros clock() const;  // the page's clock, read now
  template <class Deliver>
  auto atOneInstant(Deliver deliver);
  bool abandoned() const { return observer_ != nullptr && observer_->runAbandoned(); }

  double start_;
  ScriptTypist typist_;
  KeyInput keys_{[this] { bell(); }, &typist_};
  std::vector<bool> down_ = std::vector<bool>(256, false);  // by usage, as the page saw them
  const PixelPlane* plane_ = nullptr;
  const ScreenPalette* palette_ = nullptr;
  std::unique_ptr<PixelPlane> endPlane_;  // the last run's screen as it ended
  std::optional<ScreenPalette> endPalette_;
  ShownFrame shown_{PixelOrder::kRgbaBytes};  // the plane as last drawn on the canvas
  Micros lastYield_ = 0;
  int typedSinceClock_ = 0;  // strokes typed since the clock was last read
  bool atInstant_ = false;   // keys are being handed over: the clock stands still
  mutable std::optional<Micros> deliveryTime_;  // that instant, once something asked for it
  WebRunObserver* observer_ = nullptr;
};

}  // namespace pw
