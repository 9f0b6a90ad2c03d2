#pragma once
// ScriptTypist: types the lines of scripts at the prompt as a person would. Each character
// becomes the key stroke that types it (Shift, press, release), Tab the Tab key, a byte of
// 128 to 255 the code-page-437 character as the window types it, and every line ends with
// Enter. The strokes go through KeyboardService::deliver, so the core's keyboardHook sees
// their scan codes and the keyboard service stores their keys like any other; every rule
// of the line editor holds for them.
//
// A backend drains the typist in its waitForEvent. The typist types only when the prompt
// may take the keys: before the first line is read (the first key ends the start-up pause,
// as any key does) and while the prompt reads a line, and never past that line's Enter
// until the prompt has returned the line. So a help page or any other wait between lines
// never sees a script key. Backend-neutral: no SDL, no files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard_service.h"
#include "session/script.h"

namespace pw {

// Where a typed line came from: the script (counted from 0 in the order added) and its
// line (from 1).
struct ScriptLineOrigin {
  std::size_t script = 0;
  std::size_t line = 0;
  friend bool operator==(const ScriptLineOrigin&, const ScriptLineOrigin&) = default;
};

class ScriptTypist {
 public:
  // Queues `script` after the scripts added before.
  void add(Script script);

  // True while keys are left to type.
  bool typing() const { return script_ < scripts_.size(); }

  // A line has been typed and returned, and the prompt reads no line now: the program waits
  // between two lines of the script (a help page, the exit key wait). Not while a typed
  // line waits in the keyboard buffer (a short first line typed during the start pause).
  bool betweenLines() const { return started_ && !lineInput_ && !enterTyped_; }

  // Types nothing more: the user broke into the script, and the program ends once the line
  // editor reads the break key.
  void stop() { script_ = scripts_.size(); }

  // The prompt starts reading a line.
  void lineInputStarts() { lineInput_ = true; }
  // The prompt returned a line. Returns where it came from when the typist typed it.
  std::optional<ScriptLineOrigin> lineReturned();

  // Types key strokes into `keyboard` (the hook in `sink` sees each code) while the prompt
  // may take them and the keyboard buffer has room. True when at least one was typed.
  bool typeKeys(KeyboardService& keyboard, KeySink& sink);

  // The scan codes of the stroke that types `byte` (Enter for 13).
  static std::vector<ScanEvent> strokeFor(uint8_t byte);

 private:
  bool mayType() const { return !enterTyped_ && (lineInput_ || !started_); }
  void skipEmptyScripts();

  std::vector<Script> scripts_;
  std::size_t script_ = 0;   // the script being typed
  std::size_t line_ = 0;     // its line being typed
  std::size_t column_ = 0;   // the next character of that line; its length means Enter
  bool started_ = false;     // a line's Enter has been typed
  bool lineInput_ = false;   // the prompt is reading a line
  bool enterTyped_ = false;  // a typed line waits to be returned
  ScriptLineOrigin typedLine_;
};

}  // namespace pw
