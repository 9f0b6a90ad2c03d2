#pragma once
// RunObserver: what the core tells whoever watches a run, as the run goes: every drawing
// command it runs, every stretch of text the console paints, and which pixels each of them
// changed. Like Platform it is an interface that the core calls, on its one thread;
// Machine::observe attaches observers before the run. A run with no observer attached tells
// nobody and does no work for it.
//
// Each record is a step of the run, numbered from 1, commands and console text counted
// together, in the order they happened: the screen after step k is the screen before step
// k + 1. A pixel counts as changed by a step only when its value after the step differs
// from its value before it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ground/errors.h"

namespace pw {

class PixelPlane;

// A rectangle of the screen's pixels, edges included.
struct PlaneRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  friend bool operator==(const PlaneRect&, const PlaneRect&) = default;
};

// The pen: the graphics cursor with its sub-pixel fractions in 1/256 pixel (128 is one half).
struct PenPosition {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t xFraction = 128;
  uint8_t yFraction = 128;
  friend bool operator==(const PenPosition&, const PenPosition&) = default;
};

// A segment of the screen's pixels, from one end to the other.
struct PlaneSegment {
  int16_t fromX = 0;
  int16_t fromY = 0;
  int16_t toX = 0;
  int16_t toY = 0;
  friend bool operator==(const PlaneSegment&, const PlaneSegment&) = default;
};

// What a move command did: the segment from the pen to the end point the move computed
// (before any clipping), whether it drew it (not after B) and whether the pen went back
// to where it was (after N).
struct CommandMove {
  PlaneSegment segment;
  bool draws = true;
  bool returns = false;
  // What was drawn of the segment: it clipped to the viewport as the line was, in the
  // same direction, both ends painted. None when the move did not draw or the segment
  // missed the viewport.
  std::optional<PlaneSegment> drawn;
  friend bool operator==(const CommandMove&, const CommandMove&) = default;
};

// One command of a typed line as the scanner ran it. A B or N prefix belongs to the
// command after it (BM300,200 is one record); a prefix left at the end of a line is a
// record of its own.
struct CommandRecord {
  uint32_t step = 0;
  uint32_t line = 0;       // the line's number among the lines the prompt read, from 1
  uint16_t column = 0;     // first character of the command, from 1
  uint16_t endColumn = 0;  // last character it read (blanks after it excluded)
  std::string_view text;   // the characters from column to endColumn, as typed
  PenPosition penBefore;   // the pen before the command, and after it
  PenPosition penAfter;
  uint8_t color = 0;             // the drawing colour after the command
  uint8_t scale = 0;             // 0: unscaled; 1 to 255: moves times scale/4
  std::optional<uint16_t> turn;  // degrees 0 to 360 of relative moves; none before any A or TA
  std::optional<CommandMove> move;
  ErrorNumber error = 0;             // the error that rejected the command (the last of its line)
  std::optional<PlaneRect> changed;  // the smallest rectangle of the pixels it changed
};

// What the console painted.
enum class ConsoleText : uint8_t {
  kStartupScreen,  // the banner, the hint and the frame
  kPrompt,         // the prompt row blanked and "Command> " written
  kEcho,           // the typed line as it was edited (caret, key line), and its line end
  kHelpPage,       // a help page written (the page before it erased first)
  kHelpErased,     // the last help page erased
  kErrorReport,    // the report of the error that ends the program
  kBreak,          // "*Break*"
  kExitWait,       // "Hit any key to return to system"
};

struct ConsoleRecord {
  uint32_t step = 0;
  uint32_t line = 0;  // the line being read or last read (0 before the first prompt)
  ConsoleText what = ConsoleText::kStartupScreen;
  uint8_t page = 0;  // the help page, 1 to 6, for kHelpPage
  std::optional<PlaneRect> changed;
};

// Pixels of one row, left to right, edges included.
struct PlaneSpan {
  int16_t y = 0;
  int16_t left = 0;
  int16_t right = 0;
  friend bool operator==(const PlaneSpan&, const PlaneSpan&) = default;
};

// The pixels a step changed, in one of two forms (the other is empty):
//  - `spans`, from the first to the last pixel that changed on each row that changed (text,
//    a fill): of their pixels, those whose value differs between `before` and `after`, which
//    `changedBits` also tells, one bit a pixel;
//  - `pixels`, offsets y * 640 + x into the plane (a segment's): each of them changed.
// `area` is the smallest rectangle around the pixels that changed; never empty.
struct PixelChanges {
  PlaneRect area;
  std::span<const PlaneSpan> spans;
  // For each span in turn, the words of its row that hold its pixels, from word left / 64
  // to word right / 64: pixel x is bit x % 64 of word x / 64, set when it changed; the bits
  // of pixels outside the span are clear.
  std::span<const uint64_t> changedBits;
  std::span<const uint32_t> pixels;
  const PixelPlane& before;  // on the spans, the screen as the step before left it
  const PixelPlane& after;   // the screen now
};

class RunObserver {
 public:
  // A command has run, or was rejected (record.error set): the last command of the run's
  // drawing then. `screen` is the picture after it.
  virtual void commandRun(const CommandRecord& record, const PixelPlane& screen) = 0;
  // The console has painted a stretch of text (it may have changed nothing).
  virtual void consolePainted(const ConsoleRecord& record, const PixelPlane& screen) = 0;
  // Whether commandRun and consolePainted are wanted, and pixelsChanged; asked once, when
  // the observer is attached.
  virtual bool wantsRecords() const { return true; }
  virtual bool wantsPixels() const { return false; }
  // Just before the record of `step`, when it changed any pixel: which. Both planes are
  // valid only during the call.
  virtual void pixelsChanged(uint32_t /*step*/, const PixelChanges& /*changes*/) {}
  // The run is over: nothing more is told.
  virtual void runEnds() {}

 protected:
  ~RunObserver() = default;
};

}  // namespace pw
