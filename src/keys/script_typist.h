#pragma once
// ScriptTypist: which key of the scripts comes next and when it may be typed, as a person
// typing the lines at the prompt would. Every line ends with Enter. The keys themselves
// (the stroke that types each byte) and the keyboard they go into are KeyInput's
// (keys/key_input.h), so this side knows only bytes: backend-neutral, no keyboard. Every
// backend owns one, beside its KeyInput (backends/base/backend_base.h).
//
// The typist types only when the prompt may take the keys: before the first line is read
// (the first key ends the start-up pause, as any key does) and while the prompt reads a
// line, and never past that line's Enter until the prompt has returned the line. So a help
// page or any other wait between lines never sees a script key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "session/line_listener.h"
#include "session/script.h"

namespace pw {

class ScriptTypist {
 public:
  // The byte nextByte gives for a line's Enter.
  static constexpr uint8_t kEnter = 13;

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

  // The byte to type now (kEnter at a line's end), or none while the prompt may not take
  // one or nothing is left. Inline, with byteTyped: they run for every key of a script.
  std::optional<uint8_t> nextByte() const {
    if (!typing() || !mayType()) return std::nullopt;
    const std::string_view text = scripts_[script_].line(line_);
    return column_ == text.size() ? kEnter : static_cast<uint8_t>(text[column_]);
  }
  // The byte nextByte gave has been typed. REQUIRES: nextByte gave one.
  void byteTyped() {
    if (column_ < scripts_[script_].line(line_).size()) {
      ++column_;
      return;
    }
    lineEntered();
  }

 private:
  bool mayType() const { return !enterTyped_ && (lineInput_ || !started_); }
  // The line's Enter has been typed: the next line waits for the prompt to return this one.
  void lineEntered();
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
