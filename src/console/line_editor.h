#pragma once
// LineEditor: readLine, the prompted line editor of up to 255 characters in place on the
// text grid, and readKey, which turns keyboard-buffer keys (or redirected input bytes)
// into characters and EditCodes. Keeps the FunctionKeyLine setting between lines.
// Ctrl+C and Ctrl+Break end the program through breakProgram; the end of redirected input
// raises error 62.

#include <cstdint>
#include <string>
#include <string_view>

namespace pw {

class Platform;
class TextConsole;
class KeyWaits;

inline constexpr int kMaxLineLength = 255;

class LineEditor {
 public:
  // All three must outlive the editor.
  LineEditor(TextConsole& console, KeyWaits& waits, Platform& platform);

  std::string readLine(std::string_view prompt);

  bool functionKeyLine() const { return functionKeyLine_; }

 private:
  TextConsole& console_;
  KeyWaits& waits_;
  Platform& platform_;
  bool functionKeyLine_ = false;
};

}  // namespace pw
