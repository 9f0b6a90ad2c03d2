#pragma once
// DrawCommands: the drawing language's entry point. executeDrawString runs one typed line
// through the command scanner with the drawing CommandTable; each command moves the
// GraphicsCursor, draws, changes the DrawState or the DrawingColor, or fills a region.
// A bad line raises a RunTimeError after the commands before the fault have taken effect:
// error 5 for a malformed line, 6 when clipping a line overflows, 7 when a fill runs out of
// work memory.
//
// Coordinates are physical. Relative moves go through draw/move_geometry.h (scale, turn,
// 1/256-pixel carries); absolute moves (M without a sign) name a pixel directly.
//
// While the RunWatch is on, every command is told to it (graphics/run_watch.h): a line is
// then run through a second instance of the scanner's loop, and without a watch the loop
// is the plain one.

#include <string_view>

#include "draw/draw_state.h"
#include "draw/macro_scanner.h"
#include "draw/move_geometry.h"
#include "graphics/graphics_screen.h"
#include "graphics/point.h"
#include "graphics/run_watch.h"

namespace pw {

class DrawCommands {
 public:
  // `screen`, `state` and `watch` must outlive this object.
  DrawCommands(GraphicsScreen& screen, DrawState& state, RunWatch& watch);
  DrawCommands(const DrawCommands&) = delete;
  DrawCommands& operator=(const DrawCommands&) = delete;

  // Clears the pending prefixes, then runs every command of `line`. Error 5 when no
  // graphics mode is active. An error raised meanwhile carries the column at which the
  // line was found wrong (RunTimeError::rejectedColumn; 1 when it was refused unread).
  void executeDrawString(std::string_view line);

  // The DrawState side of resetting the drawing state (GraphicsScreen::resetCursor is
  // the other): no scale, no turn, no prefixes.
  void resetDrawState() { state_.reset(); }

  // The drawing commands in the order they are searched.
  static CommandTable<DrawCommands> commandTable();

 private:
  struct Table;   // holds the constant table, which names the private handlers
  class Watcher;  // tells the RunWatch of each command of a line

  // The line's commands, each told to the watch; a rejected one too, with its error.
  [[gnu::noinline]] void runWatched(MacroScanner& scanner, std::string_view line);

  // The common tail of every move: draws to `move.end` unless B is pending, moves the
  // cursor there with the new fractions unless N is pending, then clears both prefixes.
  void finishMove(const MoveEnd& move);
  void moveBy(int16_t dx, int16_t dy);

  // Handlers, in table order.
  void moveUp(MacroScanner&, CommandArgument n);
  void moveDown(MacroScanner&, CommandArgument n);
  void moveLeft(MacroScanner&, CommandArgument n);
  void moveRight(MacroScanner&, CommandArgument n);
  void moveTo(MacroScanner& scanner, CommandArgument);  // M x,y (relative when x has a sign)
  void moveUpRight(MacroScanner&, CommandArgument n);
  void moveDownRight(MacroScanner&, CommandArgument n);
  void moveDownLeft(MacroScanner&, CommandArgument n);
  void moveUpLeft(MacroScanner&, CommandArgument n);
  void setRightAngle(MacroScanner&, CommandArgument n);           // A n: 90 * n degrees, n 0-3
  void setAngle(MacroScanner& scanner, CommandArgument);          // TA n: -360 to 360 degrees
  void blankPrefix(MacroScanner&, CommandArgument);               // B
  void noMovePrefix(MacroScanner&, CommandArgument);              // N
  void executeSubstring(MacroScanner& scanner, CommandArgument);  // X
  void setColor(MacroScanner&, CommandArgument n);                // C n
  void setScale(MacroScanner&, CommandArgument n);                // S n: 1 to 255
  void paint(MacroScanner& scanner, CommandArgument);             // P paint,border

  GraphicsScreen& screen_;
  DrawState& state_;
  RunWatch& watch_;
  // The end point of the last move made with N pending, which left the pen where it was:
  // for the watch (any other move's end is where the pen went).
  Point leftEnd_;
};

}  // namespace pw
