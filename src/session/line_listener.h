#pragma once
// LineListener: who hears, from the backend, of each line the prompt starts reading and of
// each line it returns, with where a returned line came from: the session (its record and
// the names of its scripts), the page's editor.

#include <cstddef>
#include <optional>
#include <string_view>

namespace pw {

// Where a typed line came from: the script (counted from 0 in the order the typist was
// given them) and its line (from 1).
struct ScriptLineOrigin {
  std::size_t script = 0;
  std::size_t line = 0;
  // The line as the script holds it: a Tab is still a Tab, where the prompt got blanks up to
  // the next multiple of 8. Valid while the typist holds its scripts; a listener that needs
  // it later keeps a copy.
  std::string_view text;
  // The same line of the same script.
  friend bool operator==(const ScriptLineOrigin& a, const ScriptLineOrigin& b) {
    return a.script == b.script && a.line == b.line;
  }
};

class LineListener {
 public:
  // The prompt starts reading a line.
  virtual void lineInputStarts() {}
  // The prompt returned `line` (the break keys and the end of redirected input return
  // none). `origin` is the script line the typist typed it from; none for a line that a
  // person typed or standard input gave.
  virtual void lineReturned(std::string_view line, std::optional<ScriptLineOrigin> origin) = 0;

 protected:
  ~LineListener() = default;
};

}  // namespace pw
