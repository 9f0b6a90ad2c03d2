#pragma once
// The web page's backend (emscripten): the 640x350 plane drawn into a canvas of the page,
// keys from the browser's keyboard events on the picture's keyboard (a text field over the
// canvas, which also takes the text of input methods and soft keyboards), the clock from
// performance.now(),
// and waits that give the browser back its thread (-sASYNCIFY) until a key, a script or the
// deadline wakes them. The page's script (web/src/page/) does the scaling, the controls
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
#include "keys/host_keymap.h"
#include "platform/platform.h"
#include "session/script.h"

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
  // Who hears of the run's waits (none: nobody); it must outlive the platform. The run's
  // lines are told to the line listener (setListeners).
  void setObserver(WebRunObserver* observer) { observer_ = observer; }
  // Text that reached the picture without keys (an input method's or a soft keyboard's),
  // typed as the characters it holds.
  void typeText(std::string_view utf8);
  // A key that a soft keyboard gave only as an edit of the text (Backspace, Enter), by its
  // KeyboardEvent.code: pressed and released.
  void pressKey(std::string_view code);
  // The picture the page shows: the run's screen as it stands, or as the last run left it;
  // null before a run has set the screen.
  const PixelPlane* picture() const {
    return shownPlane() != nullptr ? shownPlane() : endPlane_.get();
  }
  const ScreenPalette* picturePalette() const {
    return shownPalette() != nullptr ? shownPalette() : endPalette_ ? &*endPalette_ : nullptr;
  }

  // --- Bell ---
  void bell() override;

  // --- Keyboard (its service and the line input: BackendBase) ---
  bool hasKeyboard() const override { return true; }

  // --- Clock and waiting ---
  Micros now() const override;
  WaitResult waitForEvent(Micros deadline, KeySink& sink) override;

  // --- Standard streams and printer: PageConsolePlatform ---

 private:
  // --- Display ---
  bool showScreen(const PixelPlane& plane, const ScreenPalette& palette) override;
  void restoreScreen() override;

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
  std::vector<bool> down_ = std::vector<bool>(256, false);  // by usage, as the page saw them
  ShownFrame shown_{PixelOrder::kRgbaBytes};                // the plane as last drawn on the canvas
  std::unique_ptr<PixelPlane> endPlane_;                    // the last run's screen as it ended
  std::optional<ScreenPalette> endPalette_;
  Micros lastYield_ = 0;
  int typedSinceClock_ = 0;  // strokes typed since the clock was last read
  bool atInstant_ = false;   // keys are being handed over: the clock stands still
  mutable std::optional<Micros> deliveryTime_;  // that instant, once something asked for it
  WebRunObserver* observer_ = nullptr;
};

}  // namespace pw
