// Fuzz target: text output on the graphics screen, every operation of TextConsole with any
// byte, control codes included (bell, tab, line feed, home, form feed, the cursor moves).
// The first byte is the setting: bit 0 standard output redirected; bit 1 the printer cannot
// be started; bits 2-7, when not 0, let the printer take that many × 4 bytes and then fail.
// Then each operation is a byte (its low 4 bits pick it in kOperations) with its arguments.
//
// Two consoles run side by side on their own planes: one writes strings with printText or
// putTextScreen, which paint runs of glyphs in one pass and write redirected text in
// stretches, the other writes the same strings one putChar (putCharScreen) at a time; both
// must end with the same pixels, cursor, output bytes, bells and printed bytes. Besides, after
// every operation the cursor lies in rows 1-25 and columns 1-81, a failed locateCursor or
// setTextColor changes nothing, no write leaves a caret drawn, and each control code has its
// effect: the bell rings and paints nothing, home and form feed bring the cursor to row 1, column 1
// (form feed with all 25 rows blank), the cursor moves paint nothing, and a redirected putChar
// paints nothing and writes CR LF for CR and LF and one byte for every other code.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "console/text_console.h"
#include "graphics/pixel_plane.h"
#include "ground/errors.h"
#include "support/scripted_platform.h"

namespace {

struct Side {
  pw::ScriptedPlatform platform;
  pw::PixelPlane plane;
  pw::TextConsole console{plane, platform};
};

// Reads the input one byte at a time; 0 once it is used up.
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  bool done() const { return at >= bytes.size(); }
  uint8_t next() { return done() ? 0 : static_cast<uint8_t>(bytes[at++]); }
  std::string_view take(std::size_t n) {
    n = std::min(n, bytes.size() - std::min(at, bytes.size()));
    const std::string_view s = bytes.substr(at, n);
    at += n;
    return s;
  }
};

// A failed check names its line, then aborts, which libFuzzer reports as a finding.
void check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "text_fuzz: check failed at line %d\n", line);
  std::abort();
}

bool samePlane(const pw::PixelPlane& a, const pw::PixelPlane& b) {
  return std::memcmp(a.row(0), b.row(0), pw::kPlaneWidth * pw::kPlaneHeight) == 0;
}

bool cursorInRange(const pw::TextCursor& c) {
  return c.row >= 1 && c.row <= pw::kTextRows && c.col >= 1 && c.col <= pw::kTextColumns + 1;
}

bool sameOutcome(Side& a, Side& b) {
  return a.console.cursor() == b.console.cursor() && a.console.caret() == b.console.caret() &&
         a.console.textColor() == b.console.textColor() &&
         a.console.printerEcho() == b.console.printerEcho() &&
         a.console.outputColumn() == b.console.outputColumn() &&
         a.platform.stdoutBytes() == b.platform.stdoutBytes() &&
         a.platform.bellCount() == b.platform.bellCount() &&
         a.platform.printedBytes() == b.platform.printedBytes();
}

// Where a cursor move code leaves a cursor that starts in columns 1-80.
pw::TextCursor movedCursor(uint8_t ch, pw::TextCursor c) {
  switch (ch) {
    case 28:  // right
      if (c.col < 80) return {c.row, c.col + 1};
      return c.row <= 23 ? pw::TextCursor{c.row + 1, 1} : c;
    case 29:  // left
      if (c.col > 1) return {c.row, c.col - 1};
      return c.row >= 2 && c.row <= 24 ? pw::TextCursor{c.row - 1, 80} : c;
    case 30:  // up
      return c.row >= 2 && c.row <= 24 ? pw::TextCursor{c.row - 1, c.col} : c;
    default:  // 31, down
      return c.row <= 23 ? pw::TextCursor{c.row + 1, c.col} : c;
  }
}

// One byte through putChar (onScreen: putCharScreen) on side `s`, with the checks of the
// control codes whose effect is fixed. `before` is scratch room for the plane.
void writeChecked(Side& s, uint8_t ch, bool onScreen, pw::PixelPlane& before) {
  pw::TextConsole& con = s.console;
  const bool toStdout = !onScreen && !con.stdoutConsole();
  // With a caret drawn, removing it changes its cell; the check is left to the other side.
  const bool paintsNothing = (toStdout || ch == 7 || ch == 11 || (ch >= 28 && ch <= 31)) &&
                             con.caret() == pw::CaretKind::kNone;
  if (paintsNothing) std::memcpy(before.row(0), s.plane.row(0), pw::kPlaneWidth * pw::kPlaneHeight);
  const int bells = s.platform.bellCount();
  const std::size_t outBefore = s.platform.stdoutBytes().size();
  const pw::TextCursor cursorBefore = con.cursor();
  if (onScreen) {
    con.putCharScreen(ch);
  } else {
    con.putChar(ch);
  }
  if (paintsNothing) check(samePlane(before, s.plane));
  if (toStdout) {
    const std::string& out = s.platform.stdoutBytes();
    if (ch == 10 || ch == 13) {
      check(out.size() == outBefore + 2 && out.substr(outBefore) == "\r\n");
    } else {
      check(out.size() == outBefore + 1 && static_cast<uint8_t>(out.back()) == ch);
    }
    check(con.cursor() == cursorBefore);
    return;
  }
  check(s.platform.stdoutBytes().size() == outBefore);
  const pw::TextCursor c = con.cursor();
  switch (ch) {
    case 7:
      check(s.platform.bellCount() == bells + 1 && c == cursorBefore);
      break;
    case 9:  // blanks up to the next tab stop, at least one
      check((c.col - 1) % 8 == 0 && c.col > 1);
      break;
    case 10:
    case 13:
      check(c.col == 1);
      break;
    case 11:
      check((c == pw::TextCursor{1, 1}));
      break;
    case 12:
      check((c == pw::TextCursor{1, 1}) && s.plane.count(0) == pw::kPlaneWidth * pw::kPlaneHeight);
      break;
    case 28:
    case 29:
    case 30:
    case 31:
      if (cursorBefore.col <= 80) check(c == movedCursor(ch, cursorBefore));
      break;
    default:
      break;
  }
}

// The two sides, the scratch plane and the input: what every operation works on.
struct Run {
  explicit Run(std::string_view bytes) : in{bytes} {}

  // Runs `op` on both sides; both must throw alike. Returns the error number, if any.
  template <typename Op>
  std::optional<pw::ErrorNumber> both(Op&& op) {
    std::optional<pw::ErrorNumber> errors[2];
    Side* sides[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
      try {
        op(*sides[i], i);
      } catch (const pw::RunTimeError& e) {
        errors[i] = e.number();
      }
    }
    check(errors[0] == errors[1]);
    return errors[0];
  }

  Side a;
  Side b;
  pw::PixelPlane scratch;
  Reader in;
};

// What an operation leaves for the checks made after each one.
struct Outcome {
  std::optional<pw::ErrorNumber> error;  // only where the checks look at it
  bool writes = false;                   // the operation is one that never leaves a caret drawn
};

// One operation with its arguments read from the input. `op` is its byte, whose high bits
// some operations read.
using Operation = Outcome (*)(Run& run, uint8_t op);

// A string: printText (or putTextScreen) on one side, putChar (putCharScreen) byte by byte
// on the other.
Outcome writeString(Run& run, uint8_t op) {
  const bool onScreen = (op & 15) == 1;
  const std::string_view text = run.in.take(run.in.next() & 63);
  const auto error = run.both([&](Side& s, int i) {
    if (i == 0 && onScreen) {
      s.console.putTextScreen(text);
    } else if (i == 0) {
      s.console.printText(text);
    } else {
      for (char ch : text) writeChecked(s, static_cast<uint8_t>(ch), onScreen, run.scratch);
    }
  });
  return {error, !text.empty()};  // an empty string does nothing, to a caret neither
}

Outcome printLine(Run& run, uint8_t) {
  const std::string_view text = run.in.take(run.in.next());
  return {run.both([&](Side& s, int) { s.console.printLine(text); }), true};
}

// One byte through putChar, or through putCharScreen (the editor's echo).
Outcome writeByte(Run& run, uint8_t op) {
  const uint8_t ch = run.in.next();
  const bool onScreen = (op & 15) == 4;
  return {run.both([&](Side& s, int) { writeChecked(s, ch, onScreen, run.scratch); }), true};
}

// A control code, the commonest ones picked by the argument's low bits; bit 4 of the
// operation writes it through putCharScreen.
Outcome writeControl(Run& run, uint8_t op) {
  static constexpr uint8_t kControls[16] = {7,  9,  10, 11, 12, 13, 28, 29,
                                            30, 31, 9,  28, 29, 30, 31, 10};
  const uint8_t ch = kControls[run.in.next() & 15];
  return {run.both([&](Side& s, int) { writeChecked(s, ch, (op & 16) != 0, run.scratch); }), true};
}

// locateCursor: bit 0 of the flags gives the row, bit 1 the column.
Outcome locate(Run& run, uint8_t) {
  const uint8_t flags = run.in.next();
  const auto row = static_cast<int8_t>(run.in.next());
  const auto col = static_cast<int8_t>(run.in.next());
  const std::optional<int> r = (flags & 1) ? std::optional<int>(row) : std::nullopt;
  const std::optional<int> c = (flags & 2) ? std::optional<int>(col) : std::nullopt;
  const pw::TextCursor before = run.a.console.cursor();
  const auto error = run.both([&](Side& s, int) { s.console.locateCursor(r, c); });
  const bool bad = (r && (*r < 1 || *r > 25)) || (c && (*c < 1 || *c > 80));
  check(bad == (error == pw::kIllegalFunctionCall));
  if (bad) check(run.a.console.cursor() == before);
  return {error, !bad};
}

Outcome setTextColor(Run& run, uint8_t) {
  const auto colour = static_cast<int8_t>(run.in.next());
  const uint8_t before = run.a.console.textColor();
  const auto error = run.both([&](Side& s, int) { s.console.setTextColor(colour); });
  const bool bad = colour < 0 || colour > 15;
  check(bad == (error == pw::kIllegalFunctionCall));
  check(run.a.console.textColor() == (bad ? before : colour));
  return {error, false};
}

Outcome showOrHideCaret(Run& run, uint8_t) {
  const uint8_t kind = run.in.next() % 3;
  run.both([&](Side& s, int) {
    if (kind == 0) {
      s.console.hideCaret();
    } else {
      s.console.showCaret(kind == 1 ? pw::CaretKind::kNormal : pw::CaretKind::kInsert);
    }
  });
  return {};
}

Outcome newLine(Run& run, uint8_t) {
  run.both([&](Side& s, int) { s.console.newLine(); });
  return {};
}

Outcome scrollTextWindow(Run& run, uint8_t) {
  run.both([&](Side& s, int) { s.console.scrollTextWindow(); });
  return {};
}

// clearScreen with no viewport: the graphics side blanks the plane first.
Outcome clearScreen(Run& run, uint8_t) {
  run.both([&](Side& s, int) {
    s.plane.fill(0);
    s.console.clearScreenText();
  });
  check((run.a.console.cursor() == pw::TextCursor{1, 1}));
  return {};
}

Outcome setPrinterEcho(Run& run, uint8_t) {
  const bool on = run.in.next() & 1;
  return {run.both([&](Side& s, int) { s.console.setPrinterEcho(on); }), false};
}

// The report writer's teletype text.
Outcome teletypeWrite(Run& run, uint8_t) {
  const std::string_view text = run.in.take(run.in.next() & 127);
  run.both([&](Side& s, int) {
    for (char ch : text) s.console.teletypeWrite(static_cast<uint8_t>(ch));
  });
  return {};
}

// A cell painted directly, opaque or (bit 4 of the operation) exclusive-or, anywhere
// (off-grid too).
Outcome writeCell(Run& run, uint8_t op) {
  const auto row = static_cast<int8_t>(run.in.next());
  const auto col = static_cast<int8_t>(run.in.next());
  const uint8_t ch = run.in.next();
  const uint8_t colour = run.in.next();
  const auto mode = (op & 16) ? pw::CellMode::kExclusiveOr : pw::CellMode::kOpaque;
  run.both([&](Side& s, int) { s.console.writeCell(row, col, ch, colour, mode); });
  return {};
}

// A direct cursor placement, as the line editor makes (any row, column).
Outcome placeCursor(Run& run, uint8_t) {
  const int row = 1 + run.in.next() % pw::kTextRows;
  const int col = 1 + run.in.next() % (pw::kTextColumns + 1);
  run.both([&](Side& s, int) { s.console.placeCursor({row, col}); });
  return {};
}

// The operations, picked by the low 4 bits of their byte.
constexpr Operation kOperations[16] = {
    writeString,       // 0: printText beside putChar
    writeString,       // 1: putTextScreen beside putCharScreen
    printLine,         // 2
    writeByte,         // 3: putChar
    writeByte,         // 4: putCharScreen
    writeControl,      // 5
    locate,            // 6
    setTextColor,      // 7
    showOrHideCaret,   // 8
    newLine,           // 9
    scrollTextWindow,  // 10
    clearScreen,       // 11
    setPrinterEcho,    // 12
    teletypeWrite,     // 13
    writeCell,         // 14
    placeCursor,       // 15
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  auto run =
      std::make_unique<Run>(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const uint8_t setting = data[0];
  for (Side* s : {&run->a, &run->b}) {
    s->console.resetTextState();
    s->console.setStdoutConsole(!(setting & 1));
    if (setting & 2) s->platform.failPrinterOpen();
    if (setting >> 2) s->platform.failPrinterAfter((setting >> 2) * 4u);
  }
  while (!run->in.done()) {
    const uint8_t op = run->in.next();
    const Outcome outcome = kOperations[op & 15](*run, op);
    check(sameOutcome(run->a, run->b));
    check(cursorInRange(run->a.console.cursor()));
    if (outcome.writes && !outcome.error) check(run->a.console.caret() == pw::CaretKind::kNone);
    // A printer that failed has ended the program; nothing more would be written.
    if (outcome.error == pw::kDeviceIoError) break;
  }
  check(samePlane(run->a.plane, run->b.plane));
  return 0;
}
