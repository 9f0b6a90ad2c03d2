#include "console/text_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/font.h"
#include "ground/errors.h"
#include "support/error_of.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

// A picture that differs from pixel to pixel across the whole plane, so that any pixel
// moved, lost or painted shows up when whole planes are compared.
uint8_t patternAt(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3 + x / 8) % 16); }

std::vector<uint8_t> snapshot(const PixelPlane& plane) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kPlaneHeight; ++y)
    pixels.insert(pixels.end(), plane.row(y), plane.row(y) + kPlaneWidth);
  return pixels;
}

// The art of a cell as writeCell paints it opaque: glyph bits in `colour`, the rest 0.
std::string glyphArt(uint8_t ch, uint8_t colour) {
  static constexpr char kDigits[] = ".123456789ABCDEF";
  std::string out;
  for (int r = 0; r < kGlyphHeight; ++r) {
    for (int x = 0; x < kGlyphWidth; ++x)
      out += ((kFont[ch][r] >> (7 - x)) & 1) ? kDigits[colour] : '.';
    out += '\n';
  }
  return out;
}

class TextConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { console_.resetTextState(); }

  std::string cellArt(int row, int col) const {
    return plane_.art((col - 1) * 8, (row - 1) * 14, col * 8 - 1, row * 14 - 1);
  }
  void fillPattern() {
    for (int y = 0; y < kPlaneHeight; ++y)
      for (int x = 0; x < kPlaneWidth; ++x) plane_.set(x, y, patternAt(x, y));
  }
  void at(int row, int col) { console_.placeCursor({row, col}); }

  ScriptedPlatform platform_;
  PixelPlane plane_;
  TextConsole console_{plane_, platform_};
};

TEST(Font, BlankFullBlockAndLowerHalf) {
  EXPECT_EQ(kFont[32], Glyph{});
  Glyph full;
  full.fill(0xFF);
  EXPECT_EQ(kFont[0xDB], full);
  // Lower half of 14 rows: rows 7 to 13 full, rows 0 to 6 empty.
  EXPECT_EQ(kFont[0xDC], (Glyph{0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// In code page 437 only 0, 32 and 255 are blank; a blank anywhere else is a glyph the
// generator failed to find. Letters of different shape must not share a glyph either.
TEST(Font, EveryOtherCodeHasAShape) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const bool blank = kFont[code] == Glyph{};
    EXPECT_EQ(blank, code == 0 || code == 32 || code == 255);
  }
  EXPECT_NE(kFont['O'], kFont['0']);
  EXPECT_NE(kFont['l'], kFont['1']);
  EXPECT_NE(kFont[0x10], kFont[0x1A]);  // the right pointer is not the right arrow
}

// Every drawn character of code page 437 has a shape of its own: a font that shows two of
// them alike (the double bar as a single one, a triangle as an arrow) only approximates.
TEST(Font, NoTwoCharactersShareAGlyph) {
  for (int a = 1; a < 255; ++a) {
    for (int b = a + 1; b < 255; ++b) {
      if (a != 32 && b != 32) {
        EXPECT_NE(kFont[a], kFont[b]) << "codes " << a << " and " << b;
      }
    }
  }
}

// The help's rules are drawn with 0xCD: two full-width strokes with a gap between them.
TEST(Font, DoubleBarIsTwoStrokes) {
  std::vector<int> strokes;
  for (int r = 0; r < kGlyphHeight; ++r) {
    if (kFont[0xCD][r] == 0xFF) {
      strokes.push_back(r);
    } else {
      EXPECT_EQ(kFont[0xCD][r], 0) << "row " << r;
    }
  }
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_GT(strokes[1] - strokes[0], 1);
}

TEST_F(TextConsoleTest, OpaqueCellReplacesTheDrawingUnderIt) {
  fillPattern();
  console_.writeCell(3, 5, 'A', 14, CellMode::kOpaque);
  EXPECT_EQ(cellArt(3, 5), glyphArt('A', 14));
  // The neighbours keep the drawing: the pixels just left, right, above and below.
  EXPECT_EQ(plane_.get(31, 30), patternAt(31, 30));
  EXPECT_EQ(plane_.get(40, 30), patternAt(40, 30));
  EXPECT_EQ(plane_.get(35, 27), patternAt(35, 27));
  EXPECT_EQ(plane_.get(35, 42), patternAt(35, 42));
  console_.writeCell(3, 5, ' ', 14, CellMode::kOpaque);
  EXPECT_EQ(cellArt(3, 5), glyphArt(' ', 14));  // a blank paints the whole cell 0
}

TEST_F(TextConsoleTest, ExclusiveOrCellTwiceRestores) {
  fillPattern();
  const std::string before = cellArt(25, 80);
  console_.writeCell(25, 80, 0xDB, 9, CellMode::kExclusiveOr);
  EXPECT_EQ(plane_.get(632, 336), patternAt(632, 336) ^ 9);
  EXPECT_EQ(plane_.get(639, 349), patternAt(639, 349) ^ 9);
  console_.writeCell(25, 80, 0xDB, 9, CellMode::kExclusiveOr);
  EXPECT_EQ(cellArt(25, 80), before);
}

TEST_F(TextConsoleTest, ColumnEightyFillsTheRowAndOneLineEndFollows) {
  console_.locateCursor(3, 80);
  console_.putChar('X');
  EXPECT_EQ(console_.cursor(), (TextCursor{3, 81}));
  EXPECT_EQ(cellArt(3, 80), glyphArt('X', 15));
  console_.putChar('Y');  // starts the next row first
  EXPECT_EQ(cellArt(4, 1), glyphArt('Y', 15));
  EXPECT_EQ(console_.cursor(), (TextCursor{4, 2}));

  console_.locateCursor(7, 80);
  console_.putChar('Z');
  console_.putChar(13);  // from column 81 a line end moves down once
  EXPECT_EQ(console_.cursor(), (TextCursor{8, 1}));
}

TEST_F(TextConsoleTest, PrintLineOfTwentyFourAtRowFive) {
  fillPattern();
  console_.locateCursor(5, 1);
  console_.printLine("ABCDEFGHIJKLMNOPQRSTUVWX");
  for (int col = 1; col <= 24; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(cellArt(5, col), glyphArt(static_cast<uint8_t>('A' + col - 1), 15));
  }
  EXPECT_EQ(plane_.get(8 * 24, 56), patternAt(8 * 24, 56));  // cell 25 keeps the drawing
  EXPECT_EQ(console_.cursor(), (TextCursor{6, 1}));
}

struct FitCase {
  int col;      // cursor column on row 3 before printLine
  int length;   // bytes of the string, all 'x'
  bool newRow;  // the text starts on row 4
  TextCursor end;
};

TEST_F(TextConsoleTest, PrintLineFitTest) {
  constexpr FitCase kCases[] = {
      {10, 71, false, {4, 1}},  // columns 10 to 80: fits exactly
      {10, 72, true, {5, 1}},   // one too many: row 4, columns 1 to 72, then the line end
      {1, 100, false, {5, 1}},  // from column 1 never: wraps at 80, ends at (4,21)
      {5, 0, false, {4, 1}},    // the empty string only ends the line
      {80, 1, false, {4, 1}},  {80, 2, true, {5, 1}},
  };
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "col " << c.col << " length " << c.length);
    console_.putChar(12);
    console_.locateCursor(3, c.col);
    console_.printLine(std::string(static_cast<std::size_t>(c.length), 'x'));
    EXPECT_EQ(console_.cursor(), c.end);
    if (c.length > 0) {
      EXPECT_EQ(cellArt(3, c.col), glyphArt(c.newRow ? ' ' : 'x', 15));
      EXPECT_EQ(cellArt(4, 1), glyphArt(c.newRow || c.col == 1 ? 'x' : ' ', 15));
    }
  }
}

// Rows 2 to 24 move up 14 pixel rows across the full width, row 24 is blanked, row 25
// stays; the cursor ends at (24,1) from either row 24 or row 25.
TEST_F(TextConsoleTest, LineEndAtTheBottomScrollsRowsOneToTwentyFour) {
  for (const int row : {24, 25}) {
    SCOPED_TRACE(row);
    fillPattern();
    console_.locateCursor(25, 3);
    console_.putChar('Q');  // text on row 25 stays when the window scrolls
    const std::vector<uint8_t> before = snapshot(plane_);
    console_.locateCursor(row, 40);
    console_.putChar(10);
    EXPECT_EQ(console_.cursor(), (TextCursor{24, 1}));
    std::vector<uint8_t> expected = before;
    for (int y = 0; y < 336; ++y)
      for (int x = 0; x < kPlaneWidth; ++x)
        expected[y * kPlaneWidth + x] = y < 322 ? before[(y + 14) * kPlaneWidth + x] : 0;
    EXPECT_EQ(snapshot(plane_), expected);
  }
}

TEST_F(TextConsoleTest, LocateCursorRangesAndOmittedParts) {
  console_.locateCursor(25, 80);
  EXPECT_EQ(console_.cursor(), (TextCursor{25, 80}));
  console_.locateCursor(std::nullopt, 2);
  EXPECT_EQ(console_.cursor(), (TextCursor{25, 2}));
  console_.locateCursor(3, std::nullopt);
  EXPECT_EQ(console_.cursor(), (TextCursor{3, 2}));
  at(3, 81);
  console_.locateCursor(4, std::nullopt);  // an omitted column keeps 81 too
  EXPECT_EQ(console_.cursor(), (TextCursor{4, 81}));

  struct Bad {
    std::optional<int> row, col;
  };
  constexpr Bad kBad[] = {{26, 1}, {0, 1}, {-1, std::nullopt}, {1, 81}, {1, 0}, {std::nullopt, 81}};
  for (const Bad& b : kBad) {
    SCOPED_TRACE(testing::Message() << b.row.value_or(-99) << "," << b.col.value_or(-99));
    at(10, 10);
    console_.showCaret(CaretKind::kNormal);
    const std::vector<uint8_t> before = snapshot(plane_);
    EXPECT_EQ(errorOf([&] { console_.locateCursor(b.row, b.col); }), kIllegalFunctionCall);
    EXPECT_EQ(console_.cursor(), (TextCursor{10, 10}));
    EXPECT_EQ(console_.caret(), CaretKind::kNormal);  // nothing changed, the caret included
    EXPECT_EQ(snapshot(plane_), before);
    console_.hideCaret();
  }
}

TEST_F(TextConsoleTest, SetTextColorRange) {
  console_.setTextColor(4);
  for (const int16_t bad : {int16_t{16}, int16_t{-1}, int16_t{255}}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(errorOf([&] { console_.setTextColor(bad); }), kIllegalFunctionCall);
    EXPECT_EQ(console_.textColor(), 4);
  }
  console_.setTextColor(0);
  EXPECT_EQ(console_.textColor(), 0);
  console_.setTextColor(15);
  console_.putChar('H');
  EXPECT_EQ(cellArt(1, 1), glyphArt('H', 15));
}

TEST_F(TextConsoleTest, TabPaintsBlanksToTheNextStop) {
  struct TabCase {
    TextCursor from, to;
  };
  constexpr TabCase kCases[] = {
      {{2, 1}, {2, 9}},   {{2, 8}, {2, 9}},   {{2, 9}, {2, 17}},
      {{2, 73}, {2, 81}}, {{2, 80}, {2, 81}}, {{2, 81}, {3, 9}},  // full row: next row first
  };
  for (const TabCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "from column " << c.from.col);
    fillPattern();
    at(c.from.row, c.from.col);
    console_.putChar(9);
    EXPECT_EQ(console_.cursor(), c.to);
    const int firstCol = c.from.col > 80 ? 1 : c.from.col;
    for (int col = firstCol; col < c.to.col; ++col)
      EXPECT_EQ(cellArt(c.to.row, col), glyphArt(' ', 15));
  }
}

TEST_F(TextConsoleTest, CursorControlCodesMoveWithoutPainting) {
  struct MoveCase {
    uint8_t code;
    TextCursor from, to;
  };
  constexpr MoveCase kCases[] = {
      {10, {5, 7}, {6, 1}},     {13, {5, 7}, {6, 1}},     {11, {10, 20}, {1, 1}},
      {28, {5, 10}, {5, 11}},   {28, {5, 80}, {6, 1}},    {28, {23, 80}, {24, 1}},
      {28, {24, 80}, {24, 80}}, {28, {25, 80}, {25, 80}}, {29, {5, 10}, {5, 9}},
      {29, {5, 1}, {4, 80}},    {29, {2, 1}, {1, 80}},    {29, {24, 1}, {23, 80}},
      {29, {1, 1}, {1, 1}},     {29, {25, 1}, {25, 1}},   {29, {5, 81}, {5, 80}},
      {30, {5, 3}, {4, 3}},     {30, {24, 3}, {23, 3}},   {30, {1, 3}, {1, 3}},
      {30, {25, 3}, {25, 3}},   {31, {5, 3}, {6, 3}},     {31, {23, 3}, {24, 3}},
      {31, {24, 3}, {24, 3}},   {31, {25, 3}, {25, 3}},   {7, {5, 3}, {5, 3}},
  };
  fillPattern();
  const std::vector<uint8_t> before = snapshot(plane_);
  for (const MoveCase& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "code " << int{c.code} << " from " << c.from.row << "," << c.from.col);
    at(c.from.row, c.from.col);
    console_.putChar(c.code);
    EXPECT_EQ(console_.cursor(), c.to);
  }
  EXPECT_EQ(snapshot(plane_), before);
  EXPECT_EQ(platform_.bellCount(), 1);  // code 7
}

TEST_F(TextConsoleTest, FormFeedBlanksAllRowsAndLowCodesShowGlyphs) {
  fillPattern();
  at(9, 9);
  console_.putChar(12);
  EXPECT_EQ(plane_.count(0), kPlaneWidth * kPlaneHeight);  // row 25 too
  EXPECT_EQ(console_.cursor(), (TextCursor{1, 1}));
  for (const uint8_t code : {0, 1, 6, 8, 14, 27}) console_.putChar(code);
  EXPECT_EQ(cellArt(1, 2), glyphArt(1, 15));
  EXPECT_EQ(cellArt(1, 4), glyphArt(8, 15));
  EXPECT_EQ(cellArt(1, 6), glyphArt(27, 15));
  EXPECT_EQ(console_.cursor(), (TextCursor{1, 7}));
}

TEST_F(TextConsoleTest, CaretIsExclusiveOrInTextColorAndHidingRestores) {
  fillPattern();
  console_.locateCursor(5, 10);
  const std::string cell = cellArt(5, 10);
  console_.setTextColor(14);
  console_.showCaret(CaretKind::kNormal);
  EXPECT_EQ(plane_.get(72, 56), patternAt(72, 56) ^ 14);  // top-left pixel of the cell
  console_.setTextColor(4);  // hiding uses the colour the caret was drawn in
  console_.hideCaret();
  EXPECT_EQ(cellArt(5, 10), cell);
  EXPECT_EQ(console_.caret(), CaretKind::kNone);

  console_.showCaret(CaretKind::kInsert);  // rows 7 to 13 of the cell only
  EXPECT_EQ(plane_.get(72, 56 + 6), patternAt(72, 56 + 6));
  EXPECT_EQ(plane_.get(72, 56 + 7), patternAt(72, 56 + 7) ^ 4);
  at(5, 11);
  console_.showCaret(CaretKind::kNormal);  // moves: the old cell is restored first
  EXPECT_EQ(cellArt(5, 10), cell);
  EXPECT_EQ(plane_.get(80, 56), patternAt(80, 56) ^ 4);
  console_.putChar('k');  // output never leaves a caret behind
  EXPECT_EQ(console_.caret(), CaretKind::kNone);
  EXPECT_EQ(cellArt(5, 11), glyphArt('k', 4));
}

TEST_F(TextConsoleTest, ClearScreenForgetsTheCaret) {
  at(7, 7);
  console_.showCaret(CaretKind::kNormal);
  plane_.fill(0);  // the graphics side of clearScreen
  console_.clearScreenText();
  EXPECT_EQ(console_.cursor(), (TextCursor{1, 1}));
  EXPECT_EQ(console_.caret(), CaretKind::kNone);
  console_.hideCaret();
  EXPECT_EQ(plane_.count(0), kPlaneWidth * kPlaneHeight);
}

// An empty string does nothing, to a drawn caret neither, written either way.
TEST_F(TextConsoleTest, EmptyTextLeavesADrawnCaret) {
  at(7, 7);
  console_.showCaret(CaretKind::kInsert);
  const auto before = snapshot(plane_);
  console_.printText("");
  console_.putTextScreen("");
  EXPECT_EQ(console_.caret(), CaretKind::kInsert);
  EXPECT_EQ(snapshot(plane_), before);
}

// printText may paint runs in one pass; the result must equal putChar byte by byte.
TEST_F(TextConsoleTest, PrintTextMatchesPutCharByteByByte) {
  // Codes 1, 8 and 27 are drawn glyphs inside a run; 9, 11, 13, 28 and 31 are performed.
  const std::string text = std::string(90, 'a') + "\t" + std::string(200, 'W') + "\x1f\x1cq\r" +
                           std::string(81, '#') + "\x0b" + "z\x01\x08\x1bz" + std::string(300, '.');
  for (const TextCursor start : {TextCursor{1, 1}, TextCursor{23, 75}, TextCursor{25, 78}}) {
    SCOPED_TRACE(testing::Message() << start.row << "," << start.col);
    PixelPlane slowPlane;
    TextConsole slow(slowPlane, platform_);
    slow.resetTextState();
    fillPattern();
    for (int y = 0; y < kPlaneHeight; ++y)
      for (int x = 0; x < kPlaneWidth; ++x) slowPlane.set(x, y, patternAt(x, y));
    at(start.row, start.col);
    slow.placeCursor(start);
    console_.setTextColor(11);
    slow.setTextColor(11);
    console_.printText(text);
    for (const char ch : text) slow.putChar(static_cast<uint8_t>(ch));
    EXPECT_EQ(console_.cursor(), slow.cursor());
    EXPECT_EQ(snapshot(plane_), snapshot(slowPlane));
  }
}

// A redirected printText writes whole stretches; the bytes and the output column (which the
// next printLine's fit test uses) must be those of putChar byte by byte.
TEST_F(TextConsoleTest, RedirectedPrintTextMatchesPutCharByteByByte) {
  const std::string text =
      "ab\tc\r" + std::string(100, 'x') + "\n\x0b\x0cy\t\t" + std::string(3, '\0') + "\x07\rtail";
  ScriptedPlatform slowPlatform;
  PixelPlane slowPlane;
  TextConsole slow(slowPlane, slowPlatform);
  console_.setStdoutConsole(false);
  slow.setStdoutConsole(false);
  for (std::size_t cut = 0; cut <= text.size(); cut += 7) {
    SCOPED_TRACE(cut);
    console_.printText(text.substr(0, cut));
    for (const char ch : text.substr(0, cut)) slow.putChar(static_cast<uint8_t>(ch));
    EXPECT_EQ(console_.outputColumn(), slow.outputColumn());
  }
  EXPECT_EQ(platform_.stdoutBytes(), slowPlatform.stdoutBytes());
}

TEST_F(TextConsoleTest, RedirectedOutputWritesBytesAndPaintsNothing) {
  console_.setStdoutConsole(false);
  console_.locateCursor(5, 5);
  console_.printText("ab\r\n\t\x07\x1c");
  console_.printLine("z");
  EXPECT_EQ(platform_.stdoutBytes(), "ab\r\n\r\n\t\x07\x1cz\r\n");
  EXPECT_EQ(plane_.count(0), kPlaneWidth * kPlaneHeight);
  EXPECT_EQ(console_.cursor(), (TextCursor{5, 5}));
  EXPECT_EQ(platform_.bellCount(), 0);  // the bell is a byte of the file
}

TEST_F(TextConsoleTest, RedirectedOutputColumn) {
  struct ColumnCase {
    const char* text;
    int column;
  };
  constexpr ColumnCase kCases[] = {
      {"abc", 4},    {"\t", 9},   {"abc\t", 9}, {"12345678\t", 17}, {"1234567\t", 9}, {"xy\x0b", 1},
      {"xy\x0c", 1}, {"xy\r", 1}, {"xy\n", 1},  {"\x07\x1d", 3},    {"", 1},
  };
  for (const ColumnCase& c : kCases) {
    SCOPED_TRACE(c.text);
    ScriptedPlatform platform;
    TextConsole console(plane_, platform);
    console.setStdoutConsole(false);
    console.printText(c.text);
    EXPECT_EQ(console.outputColumn(), c.column);
  }
}

// The output column, not the cursor (left at column 75), decides whether a line fits.
TEST_F(TextConsoleTest, RedirectedLineFitUsesTheOutputColumn) {
  const std::string seventy(70, 's');  // output column 71: ten cells remain
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits);
    ScriptedPlatform platform;
    TextConsole console(plane_, platform);
    console.resetTextState();
    console.locateCursor(1, 75);
    console.setStdoutConsole(false);
    console.printText(seventy);
    const std::string line = fits ? "0123456789" : "0123456789A";
    console.printLine(line);
    EXPECT_EQ(platform.stdoutBytes(), seventy + (fits ? "" : "\r\n") + line + "\r\n");
    EXPECT_EQ(console.outputColumn(), 1);
  }
}

TEST_F(TextConsoleTest, PrinterEchoSendsEachByteFirst) {
  console_.setPrinterEcho(true);
  EXPECT_TRUE(platform_.printerOpen());
  console_.printText("a\rb\n\t");
  EXPECT_EQ(platform_.printedBytes(), "a\r\nb\n\t");  // only 13 becomes 13, 10
  EXPECT_EQ(cellArt(2, 1), glyphArt('b', 15));        // and the screen as usual
  EXPECT_EQ(console_.cursor(), (TextCursor{3, 9}));
  console_.setPrinterEcho(false);
  EXPECT_FALSE(platform_.printerOpen());
  console_.putChar('c');
  EXPECT_EQ(platform_.printedBytes(), "a\r\nb\n\t");
}

TEST_F(TextConsoleTest, PrinterEchoIsForTheConsoleOnly) {
  console_.setPrinterEcho(true);
  console_.setStdoutConsole(false);
  console_.printLine("ab");
  EXPECT_EQ(platform_.printedBytes(), "");
  EXPECT_EQ(platform_.stdoutBytes(), "ab\r\n");
}

TEST_F(TextConsoleTest, PrinterFailuresRaiseDeviceIoError) {
  platform_.failPrinterOpen();
  EXPECT_EQ(errorOf([&] { console_.setPrinterEcho(true); }), kDeviceIoError);
  EXPECT_FALSE(console_.printerEcho());

  ScriptedPlatform platform;
  TextConsole console(plane_, platform);
  console.resetTextState();
  platform.failPrinterAfter(1);
  console.setPrinterEcho(true);
  console.putChar('a');
  EXPECT_EQ(errorOf([&] { console.putChar('b'); }), kDeviceIoError);
  EXPECT_EQ(cellArt(1, 2), glyphArt(' ', 15));  // the failed byte reached no screen
  EXPECT_EQ(console.cursor(), (TextCursor{1, 2}));
}

TEST_F(TextConsoleTest, TeletypeWritesInItsOwnColourAndWraps) {
  console_.setTextColor(2);
  at(6, 1);
  for (const char ch : std::string("\r\nAB")) console_.teletypeWrite(static_cast<uint8_t>(ch));
  EXPECT_EQ(cellArt(7, 1), glyphArt('A', kTeletypeColor));
  EXPECT_EQ(console_.cursor(), (TextCursor{7, 3}));
  EXPECT_EQ(cellArt(6, 1), glyphArt(' ', 0));  // row 6 left as it was

  at(8, 80);
  console_.teletypeWrite('X');
  EXPECT_EQ(cellArt(8, 80), glyphArt('X', kTeletypeColor));
  EXPECT_EQ(console_.cursor(), (TextCursor{9, 1}));
  at(10, 81);  // a row that putChar filled: the teletype wraps first
  console_.teletypeWrite('Y');
  EXPECT_EQ(cellArt(11, 1), glyphArt('Y', kTeletypeColor));
  console_.teletypeWrite(7);
  EXPECT_EQ(platform_.bellCount(), 1);
  EXPECT_EQ(console_.cursor(), (TextCursor{11, 2}));
}

TEST_F(TextConsoleTest, TeletypeLineFeedOnRowTwentyFiveScrollsTheWholeScreen) {
  fillPattern();
  const std::vector<uint8_t> before = snapshot(plane_);
  at(25, 30);
  console_.teletypeWrite(10);
  EXPECT_EQ(console_.cursor(), (TextCursor{25, 30}));
  std::vector<uint8_t> expected(before.size(), 0);
  std::copy(before.begin() + 14 * kPlaneWidth, before.end(), expected.begin());
  std::fill(expected.begin() + 336 * kPlaneWidth, expected.end(), uint8_t{0});
  EXPECT_EQ(snapshot(plane_), expected);
}

}  // namespace
}  // namespace pw
