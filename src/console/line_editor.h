#pragma once
// LineEditor: readLine, the prompted line editor of up to 255 characters in place on the
// text grid, and readKey, which turns keyboard-buffer keys (or redirected input bytes)
// into characters and EditCodes. Keeps the FunctionKeyLine setting between lines.
// Ctrl+C and Ctrl+Break end the program through breakProgram; the end of redirected input
// raises error 62.
//
// The editor keeps no copy of the screen. Character i of the line is shown in the i-th
// cell after the cell where editing began, 80 cells a row; the editor keeps the
// TextCursor on the caret's cell by one-cell moves and rewrites characters through
// TextConsole::putCharScreen.

#include <cstdint>
#include <string_view>

#include "console/line_buffer.h"
#include "graphics/run_watch.h"

namespace pw {

class Platform;
class TextConsole;
class KeyWaits;

inline constexpr int kMaxLineLength = kLineCapacity;

// The codes readKey returns for keys that edit rather than type. Most equal the control
// code of their Ctrl key; the extended keys map onto them (Home = Ctrl+K, and so on).
namespace edit_code {
inline constexpr uint8_t kPreviousWord = 2;  // Ctrl+Left, Ctrl+B
inline constexpr uint8_t kBreak = 3;         // Ctrl+C, Ctrl+Break
inline constexpr uint8_t kDeleteToEnd = 5;   // Ctrl+End, Ctrl+E
inline constexpr uint8_t kNextWord = 6;      // Ctrl+Right, Ctrl+F
inline constexpr uint8_t kBackspace = 8;     // Backspace, Ctrl+H
inline constexpr uint8_t kTab = 9;           // Tab, Ctrl+I
inline constexpr uint8_t kNothing = 10;      // Ctrl+J
inline constexpr uint8_t kHome = 11;         // Home, Ctrl+K
inline constexpr uint8_t kCtrlHome = 12;     // Ctrl+Home, Ctrl+L
inline constexpr uint8_t kEnter = 13;        // Enter, Ctrl+M
inline constexpr uint8_t kEnd = 14;          // End, Ctrl+N
inline constexpr uint8_t kNul = 16;          // a NUL byte of redirected input
inline constexpr uint8_t kInsert = 18;       // Ins, Ctrl+R
inline constexpr uint8_t kKeyLine = 20;      // Ctrl+T
inline constexpr uint8_t kEraseLine = 21;    // Esc, Ctrl+U
inline constexpr uint8_t kCtrlPageDown = 26;
inline constexpr uint8_t kRight = 28;  // Right, Ctrl+Backslash
inline constexpr uint8_t kLeft = 29;   // Left, Ctrl+]
inline constexpr uint8_t kUp = 30;     // Up, Ctrl+^
inline constexpr uint8_t kDown = 31;   // Down, Ctrl+_
inline constexpr uint8_t kF1 = 32;     // F1 to F12: 32 to 43
inline constexpr uint8_t kF12 = 43;
inline constexpr uint8_t kDelete = 127;
inline constexpr uint8_t kOtherKey = 128;  // any extended key without a code of its own
}  // namespace edit_code

// What readKey read: a character to type, an EditCode, or the end of redirected input.
struct EditorKey {
  enum class Kind { kCharacter, kEditCode, kEndOfInput };
  Kind kind = Kind::kCharacter;
  uint8_t code = 0;
  friend bool operator==(const EditorKey&, const EditorKey&) = default;
};

class LineEditor {
 public:
  // All four must outlive the editor. The watch hears where the prompt ends and the echo
  // begins.
  LineEditor(TextConsole& console, KeyWaits& waits, Platform& platform, RunWatch& watch);

  // Writes `prompt` at the TextCursor, edits one line there and returns it (0 to 255
  // bytes) when Enter is pressed; the TextCursor is then at column 1 of the row below the
  // caret's. Ctrl+C or Ctrl+Break: breakProgram. End of redirected input: error 62.
  // The line stays valid until the next readLine.
  std::string_view readLine(std::string_view prompt);

  // Waits for the next key (running pollKeyEvents whenever the keyboard buffer is empty),
  // or reads the next byte of redirected standard input, and classifies it.
  EditorKey readKey();

  // The classification of a key from the keyboard buffer (or of a redirected input byte,
  // as a key with that character code).
  static EditorKey classifyKey(uint8_t charCode, uint8_t keyCode);

  bool functionKeyLine() const { return functionKeyLine_; }

 private:
  void typeAtHand();
  void placePending();
  void performEdit(uint8_t code);
  // The caret moves and the deletions among the edits; false for any other code.
  bool moveCaret(uint8_t code);
  bool deleteText(uint8_t code);
  void finishLine();
  void toggleFunctionKeyLine();

  // Screen upkeep. All of it is skipped when nothing is shown (both streams redirected).
  void writeScreen(uint8_t ch);
  void stepBack(int cells);
  void redrawFrom(int start, int caretBefore, int lengthBefore);
  void keepCaretOffEdge();
  void moveLeft();
  void moveRight();
  void moveTo(int target);

  TextConsole& console_;
  KeyWaits& waits_;
  Platform& platform_;
  RunWatch& watch_;
  bool functionKeyLine_ = false;

  // The line being edited; meaningful only during readLine.
  LineBuffer line_;
  PendingKeys pending_;
  bool done_ = false;
  bool shown_ = true;  // the echo and the caret appear on the screen
};

}  // namespace pw
