#pragma once
// BackendBase: what every backend does the same way, done once. It owns the keys (KeyInput,
// with the keyboard service) and the typist of the run's scripts, answers the core's
// keyboard calls, and tells the typist and the run's listeners (RunListeners) of each line
// the prompt starts reading and returns. It also keeps the screen a run shows, for the
// listeners. A backend derives from it and only turns its host's events into keys
// (keys()), shows frames (showScreen and its waits) and sleeps.
//
// Single thread: the core calls in from its waits and its line editor, the backend from its
// event handlers.

#include <optional>
#include <string_view>

#include "keys/key_input.h"
#include "keys/script_typist.h"
#include "platform/platform.h"
#include "session/build_up_recorder.h"
#include "session/line_listener.h"
#include "session/script.h"
#include "session/script_session.h"

namespace pw {

// Who hears of a run while it goes. Each may be none; each must outlive the backend.
struct RunListeners {
  // The screen as each line input starts and as the run ends (--gif, the page's GIF).
  BuildUpRecorder* buildUp = nullptr;
  // Each line input starting and each line returned (the session's record, the page's
  // editor).
  LineListener* lines = nullptr;
};

class BackendBase : public Platform {
 public:
  BackendBase();
  BackendBase(const BackendBase&) = delete;
  BackendBase& operator=(const BackendBase&) = delete;

  void setListeners(const RunListeners& listeners) { listeners_ = listeners; }
  // Queues `script` to be typed at the prompt after the scripts queued before.
  void typeScript(Script script);
  // The session's scripts are typed (taken from it, after those queued before), and the
  // session is the line listener; it must outlive this.
  void useSession(ScriptSession& session);
  // Keys of a script are left to type.
  bool typingScript() const { return typist_.typing(); }

  // --- Display: the backend shows it (showScreen, restoreScreen) ---
  bool enterGraphicsMode(const PixelPlane& plane, const ScreenPalette& palette) final;
  void restoreDisplayMode() final;
  bool displayActive() const final { return plane_ != nullptr; }

  // --- Keyboard service: the keys' (a test's fake may fill the buffer its own way) ---
  bool keyWaiting() const override { return keys_.keyboard().keyWaiting(); }
  std::optional<BufferedKey> takeKey() override { return keys_.keyboard().takeKey(); }
  void flushKeys() override { keys_.keyboard().flush(); }
  ShiftState shiftState() const override { return keys_.keyboard().shiftState(); }

  // --- Line input: the typist and the listeners hear of it ---
  void lineInputStarts() final;
  void lineReturned(std::string_view line) final;

 protected:
  // The keys: a backend holds its host's key events here, and its waits take what they
  // deliver.
  KeyInput& keys() { return keys_; }
  const KeyInput& keys() const { return keys_; }

  // A fresh start for the next run: no key held or buffered, no script left to type.
  void startFresh();

  // The backend's side of enterGraphicsMode: shows `plane` in the colours of `palette`
  // from now on, or returns false when it cannot.
  virtual bool showScreen(const PixelPlane& plane, const ScreenPalette& palette) = 0;
  // The backend's side of restoreDisplayMode; the run's screen is still known meanwhile.
  virtual void restoreScreen() = 0;
  // The screen the run shows: set from enterGraphicsMode (showScreen sees it) until
  // restoreDisplayMode has returned, or until showScreen failed; otherwise none.
  const PixelPlane* shownPlane() const { return plane_; }
  const ScreenPalette* shownPalette() const { return palette_; }
  // The build-up recorder, if any, takes the screen as it stands at the end of the run.
  // Called by the backend as its display is restored, unless the run was cut short.
  void tellRunEnds();

  // The wait of a backend that no key can reach (headless, the page's GIF run): the
  // script's keys when the prompt may take them; otherwise the clock jumps to the deadline
  // at once, and a wait without a deadline ends the run, since nothing could end it. The
  // backend's now() adds jumpedTime().
  WaitResult waitWithoutKeyboard(Micros deadline, KeySink& sink);
  Micros jumpedTime() const { return jumped_; }

 private:
  ScriptTypist typist_;
  KeyInput keys_;  // types typist_'s keys
  RunListeners listeners_;
  const PixelPlane* plane_ = nullptr;
  const ScreenPalette* palette_ = nullptr;
  Micros jumped_ = 0;
};

}  // namespace pw
