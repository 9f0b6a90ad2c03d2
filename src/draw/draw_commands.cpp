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

DrawCommands::DrawCommands(GraphicsScreen& screen, DrawState& state, RunWatch& watch)
    : screen_(screen), state_(state), watch_(watch) {}

CommandTable<DrawCommands> DrawCommands::commandTable() { return Table::kEntries; }

void DrawCommands::executeDrawString(std::string_view line) {
  MacroScanner scanner(line);
  try {
    if (!screen_.modeActive()) raiseError(kIllegalFunctionCall);
    // A prefix left pending by the previous line is dropped.
    state_.pendingB = false;
    state_.pendingN = false;
    if (watch_.active()) {
      runWatched(scanner, line);
    } else {
      scanner.run(Table::kIndex, *this);
    }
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
  if (!state_.pendingN) {
    screen_.moveCursor(move.end, move.fracX, move.fracY);
  } else {
    leftEnd_ = move.end;  // for the watch, which finds any other end at the cursor
  }
  state_.pendingB = false;
  state_.pendingN = false;
}

namespace {

// The letters of the commands that move the pen (and may draw): U D L R E F G H M.
constexpr bool isMoveLetter(uint8_t letter) {
  constexpr uint32_t kMoves = 1u << ('U' - 'A') | 1u << ('D' - 'A') | 1u << ('L' - 'A') |
                              1u << ('R' - 'A') | 1u << ('E' - 'A') | 1u << ('F' - 'A') |
                              1u << ('G' - 'A') | 1u << ('H' - 'A') | 1u << ('M' - 'A');
  return letter >= 'A' && letter <= 'Z' && (kMoves >> (letter - 'A') & 1u) != 0;
}
static_assert(isMoveLetter('M') && isMoveLetter('H') && !isMoveLetter('P') && !isMoveLetter('B'));

PenPosition penOf(const GraphicsCursor& cursor) {
  return {cursor.x, cursor.y, cursor.fracX, cursor.fracY};
}

PlaneRect rectOf(const Viewport& v) { return {v.left, v.top, v.right, v.bottom}; }

}  // namespace

// Follows the scanner through one line. A B or N prefix opens the record of the command
// after it; a prefix left at the end of the line is told on its own.
class DrawCommands::Watcher {
 public:
  Watcher(DrawCommands& draw, std::string_view line) : draw_(draw), line_(line) {}

  void commandStarts(std::size_t index, uint8_t letter) {
    letter_ = static_cast<uint8_t>(letter & 0x7F);  // what the table matches
    running_ = true;
    // The prefixes that a move would take.
    blank_ = draw_.state_.pendingB;
    noMove_ = draw_.state_.pendingN;
    if (prefixEnd_ != 0) return;  // the record began at the prefix
    start_ = index;
    before_ = penOf(draw_.screen_.cursor());
  }

  void commandEnds(const MacroScanner& scanner) {
    running_ = false;
    if (letter_ == 'B' || letter_ == 'N') {
      prefixEnd_ = scanner.stopColumn();
      return;
    }
    tell(scanner.stopColumn(), 0);
  }

  void lineEnds() {
    if (prefixEnd_ != 0) tell(prefixEnd_, 0);
  }

  // The command running raised `error`; the scanner stopped at `stopColumn`.
  void rejected(std::size_t stopColumn, ErrorNumber error) {
    if (running_) tell(stopColumn, error);
  }

 private:
  void tell(std::size_t endColumn, ErrorNumber error) {
    prefixEnd_ = 0;
    const GraphicsScreen& screen = draw_.screen_;
    const DrawState& state = draw_.state_;
    // (Every field is set anew; the watch sets the step, the line and the changed area.)
    CommandRecord& record = record_;
    record.column = static_cast<uint16_t>(start_ + 1);
    record.endColumn = static_cast<uint16_t>(endColumn);
    record.text = line_.substr(start_, endColumn > start_ ? endColumn - start_ : 0);
    record.penBefore = before_;
    record.penAfter = penOf(screen.cursor());
    record.color = screen.drawingColor();
    record.scale = state.scale;
    if (state.turned()) {
      record.turn = state.turnAngle;
    } else {
      record.turn.reset();
    }
    // A rejected move made none: it fails before it draws.
    const Point end = noMove_ ? draw_.leftEnd_ : screen.cursor().point();
    if (isMoveLetter(letter_) && error == 0) {
      // (What was drawn of it the watch works out as it compares the pixels.)
      CommandMove& move = record.move.emplace();
      move.segment = {before_.x, before_.y, end.x, end.y};
      move.draws = !blank_;
      move.returns = noMove_;
    } else {
      record.move.reset();
    }
    record.error = error;

    RunWatch& watch = draw_.watch_;
    const Viewport& viewport = screen.viewport();
    if (error != 0 && letter_ == 'P') {
      // What the fill painted before it ran out of memory is somewhere in the viewport.
      watch.commandPainted(record, rectOf(viewport));
    } else if (record.move && record.move->draws) {
      watch.commandDrew(record, viewport, {before_.x, before_.y}, end);
    } else if (letter_ == 'P') {
      watch.commandPainted(record, rectOf(viewport));
    } else {
      watch.commandRan(record);
    }
  }

  DrawCommands& draw_;
  std::string_view line_;
  CommandRecord record_;       // the record being told, filled anew for each command
  std::size_t start_ = 0;      // index of the record's first character
  std::size_t prefixEnd_ = 0;  // column of the last prefix waiting for its command, or 0
  PenPosition before_;
  uint8_t letter_ = 0;
  bool running_ = false;
  bool blank_ = false;   // B was pending as the command started
  bool noMove_ = false;  // N was pending
};

void DrawCommands::runWatched(MacroScanner& scanner, std::string_view line) {
  // The echo before the line is a step of its own, told before anything of the line paints.
  watch_.consoleEnds();
  Watcher watcher(*this, line);
  try {
    scanner.runWatched(Table::kIndex, *this, watcher);
  } catch (const RunTimeError& error) {
    // The rejected command is the line's last step; the error goes on as it came.
    watcher.rejected(scanner.stopColumn(), error.number());
    throw;
  }
  watcher.lineEnds();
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
