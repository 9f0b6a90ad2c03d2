#include "console/text_console.h"

#include <algorithm>
#include <array>
#include <climits>

#include "console/font.h"
#include "platform/platform.h"
#include "runtime/errors.h"

namespace pw {
namespace {

constexpr int kWindowTop = 1;
constexpr int kWindowBottom = 24;
constexpr int kFullRow = kTextColumns + 1;  // the column of a full row
constexpr uint8_t kNormalCaretGlyph = 0xDB;
constexpr uint8_t kInsertCaretGlyph = 0xDC;

constexpr int pixelTop(int row) { return (row - 1) * kGlyphHeight; }
constexpr int pixelLeft(int col) { return (col - 1) * kGlyphWidth; }

}  // namespace

TextConsole::TextConsole(PixelPlane& plane, Platform& platform)
    : plane_(plane), platform_(platform) {}

void TextConsole::resetTextState() {
  cursor_ = TextCursor{};
  textColor_ = 15;
  caretKind_ = CaretKind::kNone;
}

void TextConsole::clearScreenText() {
  // The plane is already colour 0, so a drawn caret is gone with it.
  caretKind_ = CaretKind::kNone;
  cursor_ = TextCursor{};
}

void TextConsole::setTextColor(int16_t colour) {
  if (colour < 0 || colour > 15) raiseError(kIllegalFunctionCall);
  textColor_ = static_cast<uint8_t>(colour);
}

void TextConsole::locateCursor(std::optional<int> row, std::optional<int> col) {
  if (row && (*row < 1 || *row > kTextRows)) raiseError(kIllegalFunctionCall);
  if (col && (*col < 1 || *col > kTextColumns)) raiseError(kIllegalFunctionCall);
  hideCaret();
  if (row) cursor_.row = *row;
  if (col) cursor_.col = *col;
}

void TextConsole::putChar(uint8_t ch) {
  hideCaret();
  if (!stdoutConsole_) {
    putCharToStdout(ch);
    return;
  }
  if (printerEcho_) printerWrite(ch);
  putCharScreen(ch);
}

void TextConsole::putCharScreen(uint8_t ch) {
  hideCaret();
  TextCursor& c = cursor_;
  switch (ch) {
    case 7:  // bell
      platform_.bell();
      return;
    case 9:  // tab: painted blanks up to the next stop 8n + 1, at least one
      do {
        putCharScreen(' ');
      } while ((c.col - 1) % 8 != 0);
      return;
    case 10:  // line feed
    case 13:  // carriage return
      newLine();
      return;
    case 11:  // home
      c.row = kWindowTop;
      c.col = 1;
      return;
    case 12:  // form feed: all 25 rows blank
      plane_.fill(0);
      c = TextCursor{};
      return;
    case 28:  // cursor right
      if (c.col < kTextColumns) {
        ++c.col;
      } else if (c.row <= kWindowBottom - 1) {
        ++c.row;
        c.col = 1;
      }
      return;
    case 29:  // cursor left
      if (c.col > 1) {
        --c.col;
      } else if (c.row >= kWindowTop + 1 && c.row <= kWindowBottom) {
        --c.row;
        c.col = kTextColumns;
      }
      return;
    case 30:  // cursor up
      if (c.row >= kWindowTop + 1 && c.row <= kWindowBottom) --c.row;
      return;
    case 31:  // cursor down
      if (c.row <= kWindowBottom - 1) ++c.row;
      return;
    default:
      paintGlyphAtCursor(ch);
      return;
  }
}

void TextConsole::paintGlyphAtCursor(uint8_t ch) {
  if (cursor_.col > kTextColumns) newLine();
  writeCell(cursor_.row, cursor_.col, ch, textColor_, CellMode::kOpaque);
  ++cursor_.col;  // column 80 leaves the cursor in column 81, on the same row
}

void TextConsole::putCharToStdout(uint8_t ch) {
  static constexpr std::array<uint8_t, 2> kLineEnd = {13, 10};
  if (ch == 13 || ch == 10) {
    platform_.writeStdout(kLineEnd);
  } else {
    platform_.writeStdout(std::span<const uint8_t>(&ch, 1));
  }
  if (ch >= 10 && ch <= 13) {
    outputColumn_ = 1;
  } else if (ch == 9) {
    outputColumn_ = ((outputColumn_ - 1) / 8 + 1) * 8 + 1;
  } else if (outputColumn_ < INT_MAX) {
    ++outputColumn_;
  }
}

void TextConsole::printText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto ch = static_cast<uint8_t>(text[i]);
    if (ch < 32 || !stdoutConsole_ || printerEcho_) {
      putChar(ch);
      ++i;
      continue;
    }
    // A run of glyphs: painted in one pass up to the end of the row, with the cursor
    // bookkeeping done once, exactly as putChar would leave it.
    hideCaret();
    if (cursor_.col > kTextColumns) newLine();
    const auto room = static_cast<std::size_t>(kFullRow - cursor_.col);
    std::size_t n = 0;
    while (n < room && i + n < text.size() && static_cast<uint8_t>(text[i + n]) >= 32) ++n;
    paintRun(cursor_.row, cursor_.col, text.substr(i, n));
    cursor_.col += static_cast<int>(n);
    i += n;
  }
}

void TextConsole::printLine(std::string_view text) {
  // The fit test counts from the output column when the text goes to a redirected stdout.
  const long long c = stdoutConsole_ ? cursor_.col : outputColumn_;
  const auto n = static_cast<long long>(text.size());
  // The new line goes where the text goes: a newLine on the screen, CR LF to a file.
  if ((n > kFullRow - c || n >= 256) && c != 1) putChar(13);
  printText(text);
  putChar(13);
}

void TextConsole::newLine() {
  cursor_.col = 1;
  if (cursor_.row >= kTextRows) cursor_.row = kWindowBottom;
  if (cursor_.row == kWindowBottom) {
    scrollTextWindow();
  } else {
    ++cursor_.row;
  }
}

void TextConsole::scrollTextWindow() {
  hideCaret();  // the caret's cell is about to move
  std::copy(plane_.row(pixelTop(kWindowTop + 1)), plane_.row(pixelTop(kWindowBottom + 1)),
            plane_.row(pixelTop(kWindowTop)));
  std::fill(plane_.row(pixelTop(kWindowBottom)), plane_.row(pixelTop(kWindowBottom + 1)),
            uint8_t{0});
}

void TextConsole::writeCell(int row, int col, uint8_t ch, uint8_t colour, CellMode mode) {
  // A cell off the grid (the caret at column 81, say) has no pixels to paint.
  if (row < 1 || row > kTextRows || col < 1 || col > kTextColumns) return;
  const Glyph& glyph = kFont[ch];
  const uint8_t k = colour & 15;
  for (int r = 0; r < kGlyphHeight; ++r) {
    uint8_t* p = plane_.row(pixelTop(row) + r) + pixelLeft(col);
    const uint8_t bits = glyph[r];
    for (int x = 0; x < kGlyphWidth; ++x) {
      const bool set = (bits >> (7 - x)) & 1;
      if (mode == CellMode::kOpaque) {
        p[x] = set ? k : 0;
      } else if (set) {
        p[x] ^= k;
      }
    }
  }
}

void TextConsole::paintRun(int row, int col, std::string_view run) {
  const uint8_t k = textColor_ & 15;
  for (int r = 0; r < kGlyphHeight; ++r) {
    uint8_t* p = plane_.row(pixelTop(row) + r) + pixelLeft(col);
    for (const char ch : run) {
      const uint8_t bits = kFont[static_cast<uint8_t>(ch)][r];
      for (int x = 0; x < kGlyphWidth; ++x) *p++ = ((bits >> (7 - x)) & 1) ? k : 0;
    }
  }
}

void TextConsole::showCaret(CaretKind kind) {
  hideCaret();
  if (kind == CaretKind::kNone) return;
  caretKind_ = kind;
  caretCell_ = cursor_;
  caretColor_ = textColor_;
  writeCell(caretCell_.row, caretCell_.col,
            kind == CaretKind::kInsert ? kInsertCaretGlyph : kNormalCaretGlyph, caretColor_,
            CellMode::kExclusiveOr);
}

void TextConsole::hideCaret() {
  if (caretKind_ == CaretKind::kNone) return;
  const CaretKind kind = caretKind_;
  caretKind_ = CaretKind::kNone;
  writeCell(caretCell_.row, caretCell_.col,
            kind == CaretKind::kInsert ? kInsertCaretGlyph : kNormalCaretGlyph, caretColor_,
            CellMode::kExclusiveOr);
}

void TextConsole::teletypeWrite(uint8_t ch) {
  hideCaret();
  switch (ch) {
    case 7:
      platform_.bell();
      return;
    case 10:
      teletypeLineFeed();
      return;
    case 13:
      cursor_.col = 1;
      return;
    default:
      break;
  }
  if (cursor_.col > kTextColumns) {
    cursor_.col = 1;
    teletypeLineFeed();
  }
  writeCell(cursor_.row, cursor_.col, ch, kTeletypeColor, CellMode::kOpaque);
  if (++cursor_.col > kTextColumns) {
    cursor_.col = 1;
    teletypeLineFeed();
  }
}

void TextConsole::teletypeLineFeed() {
  if (cursor_.row < kTextRows) {
    ++cursor_.row;
    return;
  }
  // Below the last row the teletype scrolls the whole screen, row 25 included.
  uint8_t* const end = plane_.row(kPlaneHeight - 1) + kPlaneWidth;
  std::copy(plane_.row(kGlyphHeight), end, plane_.row(0));
  std::fill(plane_.row(pixelTop(kTextRows)), end, uint8_t{0});
  cursor_.row = kTextRows;
}

void TextConsole::setPrinterEcho(bool on) {
  if (on == printerEcho_) return;
  if (on) {
    if (!platform_.openPrinter()) raiseError(kDeviceIoError);
  } else {
    platform_.closePrinter();
  }
  printerEcho_ = on;
}

void TextConsole::printerWrite(uint8_t ch) {
  if (!platform_.printByte(ch)) raiseError(kDeviceIoError);
  if (ch == 13 && !platform_.printByte(10)) raiseError(kDeviceIoError);
}

}  // namespace pw
