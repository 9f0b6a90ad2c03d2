#pragma once
// TextConsole: text over the graphics screen. A grid of 25 rows x 80 columns of 8x14 cells
// is laid over the PixelPlane; there is no store of characters, the plane is the only
// record. Owns the TextCursor (row 1-25, column 1-81, 81 = row full), the TextColor, the
// TextWindow (rows 1-24 scroll; row 25 never does), the caret, printer echo, and where
// output goes (the screen, or a redirected standard output as bytes).
//
// Text ignores the Viewport: a cell is painted whole (glyph in TextColor, the rest 0)
// wherever it is. Errors (error 5 for a bad row, column or colour) are raised with
// raiseError before anything changes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/pixel_plane.h"
#include "graphics/plane_area.h"

namespace pw {

class Platform;

inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;
inline constexpr int kTeletypeColor = 15;  // colour of consoleWrite's teletype text

struct TextCursor {
  int row = 1;
  int col = 1;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

enum class CaretKind { kNone, kNormal, kInsert };
enum class CellMode { kOpaque, kExclusiveOr };

class TextConsole {
 public:
  // `plane` and `platform` must outlive the console.
  TextConsole(PixelPlane& plane, Platform& platform);
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  // The text side of setScreenMode: 80x25 grid, window rows 1-24, cursor (1,1), colour 15,
  // no caret. The plane itself is cleared by the graphics side.
  void resetTextState();
  // The text side of clearScreen when no viewport is set: plane already cleared by the
  // graphics side; forget the caret and home the cursor.
  void clearScreenText();

  void setTextColor(int16_t colour);  // 0-15, else error 5
  uint8_t textColor() const { return textColor_; }
  // An omitted part keeps its value; row 1-25 and column 1-80, else error 5.
  void locateCursor(std::optional<int> row, std::optional<int> col);

  // Writes one character or performs one control code at the TextCursor, to the screen,
  // or to standard output when it is redirected; echoed to the printer when echo is on.
  void putChar(uint8_t ch);
  void printText(std::string_view text);
  void printLine(std::string_view text);  // line-fit test, text, one line end
  void newLine();
  void scrollTextWindow();
  void writeCell(int row, int col, uint8_t ch, uint8_t colour, CellMode mode);

  // putChar on the screen only: no redirection, no printer echo (the line editor's echo).
  void putCharScreen(uint8_t ch);
  // putCharScreen of each byte of `text`, runs of glyphs painted a row at a time.
  void putTextScreen(std::string_view text);

  void showCaret(CaretKind kind);
  void hideCaret();
  CaretKind caret() const { return caretKind_; }

  // consoleWrite's screen side: teletype text at the TextCursor, opaque in kTeletypeColor.
  // CR returns to column 1, LF moves one row down, BEL sounds the bell; every other code is
  // drawn and the cursor advances, wrapping to column 1 of the next row as soon as it
  // passes column 80 (a cursor left in column 81 by putChar wraps before drawing). A line
  // feed on row 25 scrolls the whole screen, rows 1 to 25, up one row and blanks row 25.
  void teletypeWrite(uint8_t ch);

  // Where output goes, decided at start-up.
  void setStdoutConsole(bool console) { stdoutConsole_ = console; }
  bool stdoutConsole() const { return stdoutConsole_; }
  void setStdinConsole(bool console) { stdinConsole_ = console; }
  bool stdinConsole() const { return stdinConsole_; }

  // Printer echo (Ctrl+PrtSc). Switching it on starts the printer device; a device that
  // cannot be started, or a byte that cannot be written, raises error 57.
  void setPrinterEcho(bool on);
  bool printerEcho() const { return printerEcho_; }
  // Sends one byte to the printer device (13 as 13, 10); error 57 on failure.
  void printerWrite(uint8_t ch);

  const TextCursor& cursor() const { return cursor_; }
  // The line editor's direct moves, without locateCursor's range tests: the cursor to
  // `at`, and one cell back in reading order (from column 81 to column 80 of the same row,
  // from column 1 to column 80 of the row above; nowhere from row 1, column 1).
  void placeCursor(TextCursor at) { cursor_ = at; }
  void stepCursorBack();
  int outputColumn() const { return outputColumn_; }

  // From now on every rectangle of the plane that text paints is added to `area` (for the
  // RunWatch, which clears it when it looks); null: none is noted. `area` must outlive the
  // console.
  void notePaintingIn(PlaneArea* area) { painted_ = area; }

 private:
  void paintGlyphAtCursor(uint8_t ch);
  // Paints `run` (glyphs, no control codes, all within the row) from (row, col), opaque, in
  // TextColor, one pixel row at a time across the whole run.
  // Notes nothing: its caller notes the cells of all its runs at once (notePaintedBetween).
  void paintRun(int row, int col, std::string_view run);
  // The cells that runs painted from `from` to `to` (the cursor before and after them).
  void notePaintedBetween(TextCursor from, TextCursor to);
  void putCharToStdout(uint8_t ch);
  void writeStdoutText(std::string_view text);
  void advanceOutputColumn(uint8_t ch);
  void teletypeLineFeed();

  PixelPlane& plane_;
  Platform& platform_;
  TextCursor cursor_;
  uint8_t textColor_ = 15;
  CaretKind caretKind_ = CaretKind::kNone;
  TextCursor caretCell_;
  uint8_t caretColor_ = 15;  // the colour the caret was drawn in, so that hiding restores
  bool stdoutConsole_ = true;
  bool stdinConsole_ = true;
  bool printerEcho_ = false;
  int outputColumn_ = 1;  // replaces the cursor column in the line-fit test when redirected
  void notePainted(int left, int top, int right, int bottom) {
    if (painted_ != nullptr) [[unlikely]]
      painted_->add(left, top, right, bottom);
  }

  PlaneArea* painted_ = nullptr;
};

}  // namespace pw
