#include "console/text_console.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "console/font.h"
#include "ground/errors.h"
#include "platform/platform.h"

namespace pw {
namespace {

constexpr int kWindowTop = 1;
constexpr int kWindowBottom = 24;
constexpr int kFullRow = kTextColumns + 1;  // the column of a full row
constexpr uint8_t kNormalCaretGlyph = 0xDB;
constexpr uint8_t kInsertCaretGlyph = 0xDC;

constexpr int pixelTop(int row) { return (row - 1) * kGlyphHeight; }
constexpr int pixelLeft(int col) { return (col - 1) * kGlyphWidth; }

// One glyph row of 8 pixels as a mask: byte i is 0xFF where pixel i (bit 7 - i) is set. A
// cell's pixel row is then painted with one 8-byte store, the same bytes as pixel by pixel.
using RowMask = std::array<uint8_t, kGlyphWidth>;
constexpr std::array<RowMask, 256> makeRowMasks() {
  std::array<RowMask, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int x = 0; x < kGlyphWidth; ++x) masks[bits][x] = ((bits >> (7 - x)) & 1) ? 0xFF : 0x00;
  return masks;
}
constexpr std::array<RowMask, 256> kRowMasks = makeRowMasks();

uint64_t rowMask(uint8_t bits) {
  uint64_t mask;
  std::memcpy(&mask, kRowMasks[bits].data(), sizeof mask);
  return mask;
}

// Colour index k in each of the 8 bytes.
constexpr uint64_t spread(uint8_t k) { return 0x0101010101010101ULL * k; }

void storeRow(uint8_t* p, uint64_t pixels) { std::memcpy(p, &pixels, sizeof pixels); }
uint64_t loadRow(const uint8_t* p) {
  uint64_t pixels;
  std::memcpy(&pixels, p, sizeof pixels);
  return pixels;
}

// The codes that putChar performs rather than draws.
constexpr bool isControlCode(uint8_t ch) {
  return ch == 7 || (ch >= 9 && ch <= 13) || (ch >= 28 && ch <= 31);
}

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

void TextConsole::stepCursorBack() {
  if (cursor_.col > kTextColumns) {
    cursor_.col = kTextColumns;
  } else if (cursor_.col > 1) {
    --cursor_.col;
  } else if (cursor_.row > 1) {
    --cursor_.row;
    cursor_.col = kTextColumns;
  }
  // A line scrolled past the top of the screen has no cells left to step back to.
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
      notePainted(0, 0, kPlaneWidth - 1, kPlaneHeight - 1);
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
  advanceOutputColumn(ch);
}

void TextConsole::advanceOutputColumn(uint8_t ch) {
  if (ch >= 10 && ch <= 13) {
    outputColumn_ = 1;
  } else if (ch == 9) {
    outputColumn_ = ((outputColumn_ - 1) / 8 + 1) * 8 + 1;
  } else if (outputColumn_ < INT_MAX) {
    ++outputColumn_;
  }
}

void TextConsole::printText(std::string_view text) {
  if (text.empty()) return;
  if (!stdoutConsole_) {
    hideCaret();  // as putChar does for every byte
    writeStdoutText(text);
  } else if (printerEcho_) {
    for (const char ch : text) putChar(static_cast<uint8_t>(ch));
  } else {
    putTextScreen(text);
  }
}

void TextConsole::putTextScreen(std::string_view text) {
  if (text.empty()) return;  // no putCharScreen, so the caret stays as it is
  hideCaret();
  const TextCursor from = cursor_;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto ch = static_cast<uint8_t>(text[i]);
    if (isControlCode(ch)) {
      putCharScreen(ch);
      ++i;
      continue;
    }
    // A run of glyphs: painted in one pass up to the end of the row, with the cursor
    // bookkeeping done once, exactly as putChar would leave it.
    if (cursor_.col > kTextColumns) newLine();
    const auto room = static_cast<std::size_t>(kFullRow - cursor_.col);
    std::size_t n = 1;
    while (n < room && i + n < text.size() && !isControlCode(static_cast<uint8_t>(text[i + n])))
      ++n;
    paintRun(cursor_.row, cursor_.col, text.substr(i, n));
    cursor_.col += static_cast<int>(n);
    i += n;
  }
  if (painted_ != nullptr) notePaintedBetween(from, cursor_);
}

void TextConsole::notePaintedBetween(TextCursor from, TextCursor to) {
  // The runs went from `from` to `to` in reading order: on one row, the cells between; over
  // several, their whole rows. A scroll on the way has noted the window itself.
  if (from.row == to.row) {
    if (to.col > from.col)
      notePainted(pixelLeft(from.col), pixelTop(from.row), pixelLeft(to.col) - 1,
                  pixelTop(from.row + 1) - 1);
  } else {
    const int top = std::min(from.row, to.row), bottom = std::max(from.row, to.row);
    notePainted(0, pixelTop(top), kPlaneWidth - 1, pixelTop(bottom + 1) - 1);
  }
}

// putChar's redirected side for a whole string: the stretches between line ends are
// written as they are, each CR or LF as CR LF, and the output column follows every byte.
void TextConsole::writeStdoutText(std::string_view text) {
  static constexpr std::array<uint8_t, 2> kLineEnd = {13, 10};
  const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto* const end = bytes + text.size();
  const auto* runStart = bytes;
  const auto* p = bytes;
  while (p != end) {
    // Codes 9 to 13 are the only ones that do more than move the output column on by one.
    const auto* const special = std::find_if(p, end, [](uint8_t ch) { return ch - 9u <= 4u; });
    const auto plain = static_cast<int>(std::min<std::ptrdiff_t>(special - p, INT_MAX));
    outputColumn_ = outputColumn_ > INT_MAX - plain ? INT_MAX : outputColumn_ + plain;
    if (special == end) break;
    advanceOutputColumn(*special);
    if (*special == 13 || *special == 10) {
      platform_.writeStdout(std::span<const uint8_t>(runStart, special));
      platform_.writeStdout(kLineEnd);
      runStart = special + 1;
    }
    p = special + 1;
  }
  if (runStart != end) platform_.writeStdout(std::span<const uint8_t>(runStart, end));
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
  notePainted(0, pixelTop(kWindowTop), kPlaneWidth - 1, pixelTop(kWindowBottom + 1) - 1);
}

void TextConsole::writeCell(int row, int col, uint8_t ch, uint8_t colour, CellMode mode) {
  // A cell off the grid (the caret at column 81, say) has no pixels to paint.
  if (row < 1 || row > kTextRows || col < 1 || col > kTextColumns) return;
  const Glyph& glyph = kFont[ch];
  const uint64_t k = spread(colour & 15);
  notePainted(pixelLeft(col), pixelTop(row), pixelLeft(col + 1) - 1, pixelTop(row + 1) - 1);
  for (int r = 0; r < kGlyphHeight; ++r) {
    uint8_t* p = plane_.row(pixelTop(row) + r) + pixelLeft(col);
    const uint64_t glyphPixels = rowMask(glyph[r]) & k;
    // Opaque: the glyph in the colour, the rest 0. Exclusive-or: set pixels flip by k.
    storeRow(p, mode == CellMode::kOpaque ? glyphPixels : loadRow(p) ^ glyphPixels);
  }
}

void TextConsole::paintRun(int row, int col, std::string_view run) {
  const uint64_t k = spread(textColor_ & 15);
  uint8_t* cell = plane_.row(pixelTop(row)) + pixelLeft(col);
  for (const char ch : run) {
    const Glyph& glyph = kFont[static_cast<uint8_t>(ch)];
    for (int r = 0; r < kGlyphHeight; ++r) storeRow(cell + r * kPlaneWidth, rowMask(glyph[r]) & k);
    cell += kGlyphWidth;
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
  notePainted(0, 0, kPlaneWidth - 1, kPlaneHeight - 1);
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
