#include "draw/draw_commands.h"

#include "graphics/color_index.h"
#include "ground/errors.h"
#include "ground/wrap16.h"

namespace pw {

struct DrawCommands::Table {
  static constexpr CommandEntry<DrawCommands> kEntries[] = {
      {'U', TakesNumber::kYes, &DrawCommands::moveUp},
      {'D', TakesNumber::kYes, &DrawCommands::moveDown},
      {'L', TakesNumber::kYes, &DrawCommands::moveLeft},
      {'R', TakesNumber::kYes, &DrawCommands::moveRight},
      {'M', TakesNumber::kNo, &DrawCommands::moveTo},  // reads its own arguments
      {'E', TakesNumber::kYes, &DrawCommands::moveUpRight},
      {'F', TakesNumber::kYes, &DrawCommands::moveDownRight},
      {'G', TakesNumber::kYes, &DrawCommands::moveDownLeft},
      {'H', TakesNumber::kYes, &DrawCommands::moveUpLeft},
      {'A', TakesNumber::kYes, &DrawCommands::setRightAngle},
      {'T', TakesNumber::kNo, &DrawCommands::setAngle},
      {'B', TakesNumber::kNo, &DrawCommands::blankPrefix},
      {'N', TakesNumber::kNo, &DrawCommands::noMovePrefix},
      {'X', TakesNumber::kNo, &DrawCommands::executeSubstring},
      {'C', TakesNumber::kYes, &DrawCommands::setColor},
      {'S', TakesNumber::kYes, &DrawCommands::setScale},
      {'P', TakesNumber::kNo, &DrawCommands::paint},
  };
  static constexpr CommandIndex<DrawCommands> kIndex{kEntries};
};

DrawCommands::DrawCommands(GraphicsScreen& screen, DrawState& state)
    : screen_(screen), state_(state) {}

CommandTable<DrawCommands> DrawCommands::commandTable() { return Table::kEntries; }

void DrawCommands::executeDrawString(std::string_view line) {
  MacroScanner scanner(line);
  try {
    if (!screen_.modeActive()) raiseError(kIllegalFunctionCall);
    // A prefix left pending by the previous line is dropped.
    state_.pendingB = false;
    state_.pendingN = false;
    scanner.run(Table::kIndex, *this);
  } catch (RunTimeError& error) {
    // The line is rejected. Where it was found wrong is known only here, also for an error
    // that a command's drawing raised (a clipping overflow, a fill out of memory): the error
    // goes on to the outermost frame with it.
    error.setRejectedColumn(scanner.stopColumn());
    throw;
  }
}

void DrawCommands::finishMove(const MoveEnd& move) {
  if (!state_.pendingB) screen_.drawLine(move.end);
  if (!state_.pendingN) screen_.moveCursor(move.end, move.fracX, move.fracY);
  state_.pendingB = false;
  state_.pendingN = false;
}

void DrawCommands::moveBy(int16_t dx, int16_t dy) {
  finishMove(resolveRelativeMove(state_, screen_.cursor(), dx, dy));
}

// x grows to the right and y downwards; negation wraps (-(-32768) is -32768).
void DrawCommands::moveUp(MacroScanner&, CommandArgument n) { moveBy(0, wrapNeg(n.value)); }
void DrawCommands::moveDown(MacroScanner&, CommandArgument n) { moveBy(0, n.value); }
void DrawCommands::moveLeft(MacroScanner&, CommandArgument n) { moveBy(wrapNeg(n.value), 0); }
void DrawCommands::moveRight(MacroScanner&, CommandArgument n) { moveBy(n.value, 0); }
void DrawCommands::moveUpRight(MacroScanner&, CommandArgument n) {
  moveBy(n.value, wrapNeg(n.value));
}
void DrawCommands::moveDownRight(MacroScanner&, CommandArgument n) { moveBy(n.value, n.value); }
void DrawCommands::moveDownLeft(MacroScanner&, CommandArgument n) {
  moveBy(wrapNeg(n.value), n.value);
}
void DrawCommands::moveUpLeft(MacroScanner&, CommandArgument n) {
  moveBy(wrapNeg(n.value), wrapNeg(n.value));
}

// M x,y: relative when x starts with a sign, absolute otherwise. A missing number is 0.
void DrawCommands::moveTo(MacroScanner& scanner, CommandArgument) {
  const uint8_t first = scanner.requireChar();
  const bool relative = first == '+' || first == '-';
  scanner.unreadChar();  // the sign stays part of x
  const int16_t x = scanner.readValue().value;
  if (scanner.requireChar() != ',') raiseError(kIllegalFunctionCall);
  const int16_t y = scanner.readValue().value;  // a sign here does not make the move relative
  if (relative) {
    finishMove(resolveRelativeMove(state_, screen_.cursor(), x, y));
  } else {
    // No scale, no turn, no viewport origin; the fractions return to one half.
    finishMove({{x, y}, 128, 128});
  }
}

// A n: only the low 8 bits of n count (A256 is A0).
void DrawCommands::setRightAngle(MacroScanner&, CommandArgument n) {
  if (!n.given) raiseError(kIllegalFunctionCall);
  const auto quarter = static_cast<uint8_t>(n.value);
  if (quarter >= 4) raiseError(kIllegalFunctionCall);
  setTurnAngle(state_, static_cast<uint16_t>(90 * quarter));
}

// TA n: a negative angle becomes n + 360, so -360 to 360 are accepted. A missing number is 0.
void DrawCommands::setAngle(MacroScanner& scanner, CommandArgument) {
  if (scanner.requireChar() != 'A') raiseError(kIllegalFunctionCall);
  int16_t n = scanner.readValue().value;
  if (n < 0) n = wrapAdd(n, 360);
  if (static_cast<uint16_t>(n) > 360) raiseError(kIllegalFunctionCall);
  setTurnAngle(state_, static_cast<uint16_t>(n));
}

void DrawCommands::blankPrefix(MacroScanner&, CommandArgument) { state_.pendingB = true; }
void DrawCommands::noMovePrefix(MacroScanner&, CommandArgument) { state_.pendingN = true; }

void DrawCommands::executeSubstring(MacroScanner& scanner, CommandArgument) {
  scanner.executeReferencedString();
}

void DrawCommands::setColor(MacroScanner&, CommandArgument n) {
  if (!n.given) raiseError(kIllegalFunctionCall);
  screen_.setDrawingColor(n.value);
}

// S n: 1 to 255 as an unsigned 16-bit value. Once set, the scale never returns to 0.
void DrawCommands::setScale(MacroScanner&, CommandArgument n) {
  const auto scale = static_cast<uint16_t>(n.value);
  if (!n.given || scale == 0 || scale > 255) raiseError(kIllegalFunctionCall);
  state_.scale = static_cast<uint8_t>(scale);
}

// P paint,border: the work queue is reserved before any number is read (error 7 first).
// The paint colour stays the DrawingColor afterwards; the cursor and prefixes stay.
void DrawCommands::paint(MacroScanner& scanner, CommandArgument) {
  SpanQueue queue = screen_.reserveFillQueue();
  const int16_t paintColor = scanner.readValue().value;
  if (scanner.requireChar() != ',') raiseError(kIllegalFunctionCall);
  const int16_t borderColor = scanner.readValue().value;
  screen_.setDrawingColor(paintColor);
  const uint8_t border = toColorIndex(borderColor);
  const Point seed = screen_.cursor().point();
  if (!screen_.isInViewport(seed)) return;  // nothing filled, no error
  screen_.fillRegion(queue, seed, screen_.drawingColor(), border);
}

}  // namespace pw
