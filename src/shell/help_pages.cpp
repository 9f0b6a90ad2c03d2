/*
 * Writes a fixed table of text lines to the console page by page, holds each page until a key is
 * pressed, then overwrites it with blanks. Lines and blank widths sit in two constant tables, and
 * a compile-time check ties them together, so a text wider than the blanks of its row does not
 * build. showHelp goes through the pages in order and picks the lines of each from the one line
 * table. Before the text on screen changes, it tells the watch which stretch begins.
 */
#include "shell/help_pages.h"

#include <string_view>

#include "console/key_waits.h"
#include "console/text_console.h"
#include "graphics/run_watch.h"
#include "runtime/run_time.h"
#include "shell/shell_locations.h"

namespace pw {

namespace {

constexpr int kHelpColor = 15;
// Text and blanks both start in this column, which is why the check below can compare their
// lengths alone.
constexpr int kHelpColumn = 2;
// Bounds the page loop and sizes kBlankCounts. Raising it without adding a row of widths leaves
// that row zero, and the check below then refuses any nonempty line on the new page.
constexpr int kHelpPageCount = 6;
// Entry 0 of a page's blank widths belongs to this row, so text row r uses entry r - 7: row 21
// uses entry 14, the last.
constexpr int kFirstBlankRow = 7;
constexpr int kBlankRows = 15;  // rows 7 to 21

// One line of text and its place. Pages count from 1, so indexing kBlankCounts takes page - 1. A
// row with no entry is not written at all, which is how gaps such as row 8 of page 2 arise.
struct HelpLine {
  int page;  // 1 to 6
  int row;
  std::string_view text;
};

// Code page 437 bytes: 0xFE a small square, 0xCD a double bar, 0xF8 a degree sign. Leading
// blanks set the alignment. Each page's lines are written in this order.
constexpr HelpLine kHelpLines[] = {
    {1, 7, "\xFE Either of two prefix commands can precede any of the other"},
    {1, 8, "  movement commands in stringexpression$:"},
    {1, 9, "   B        Move, but do not plot any points."},
    {1, 10, "   N        Plot, but return to original position when done."},
    {1, 11, "\xFE The following commands specify movement in terms of n units:"},
    {1, 12, "   - The default unit size is one pixel."},
    {1, 13, "   - Unit size can be modified by the S command, which sets the"},
    {1, 14, "scale factor."},
    {1, 15, "   - If no unit argument is supplied, the graphics cursor is moved"},
    {1, 16, "one unit."},
    {2, 7, "  - The cursor-movement commands have the following effect:"},
    {2, 9, "    Command        Effect"},
    {2, 10,
     "    \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD    "
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"},
    {2, 11, "    U[n]           Move up n units."},
    {2, 12, "    D[n]           Move down n units."},
    {2, 13, "    L[n]           Move left n units."},
    {2, 14, "    R[n]           Move right n units."},
    {2, 15, "    E[n]           Move diagonally up and right n units."},
    {2, 16, "    F[n]           Move diagonally down and right n units."},
    {2, 17, "    G[n]           Move diagonally down and left n units."},
    {2, 18, "    H[n]           Move diagonally up and left n units."},
    {2, 19, "    M[{+|-}]x,y    Move absolute or relative."},
    {3, 7, " - If x is preceded by a plus (+) or minus"},
    {3, 8, "   (-), the movement is relative to the"},
    {3, 9, "   current point. The x and y are added to"},
    {3, 10, "   (or subtracted from) the coordinates of"},
    {3, 11, "   the current graphics position and"},
    {3, 12, "   movement is to that point."},
    {3, 13, " - If no sign precedes x, the movement is"},
    {3, 14, "   absolute. Movement is from the current"},
    {3, 15, "   cursor position to the point with"},
    {3, 16, "   coordinates x, y."},
    {3, 17, " HELP - this help"},
    {3, 18, " EXIT - exit to operating system."},
    {4, 7, "Command  Description  Range of values           Comments"},
    {4, 8,
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD  \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD  "
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD  "
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD"},
    {4, 9, "A n      Set angle    n = 0 to 3, where         Figures rotated 90\xF8 or"},
    {4, 10, "         rotation                 0 is 0\xF8,      270\xF8 are scaled so they"},
    {4, 11, "                                  1 is 90\xF8,     appear the same size"},
    {4, 12, "                                  2 is 180\xF8,    on a monitor screen"},
    {4, 13, "                                  3 is 270\xF8.    with a 4:3 aspect ratio."},
    {4, 15, "TA n     Turn an      -360 <= n <= 360          If n is positive, coun-"},
    {4, 16, "         angle                                  terclockwise rotation."},
    {5, 7, "S n      Set scale    1 <= n <= 255             Set scale factor n,"},
    {5, 8, "                                                which can range from 0"},
    {5, 9, "                                                to 255, inclusive."},
    {5, 10, "                                                Increase or decrease"},
    {5, 11, "                                                length of moves. The"},
    {5, 12, "                                                default for n is 4,"},
    {5, 13, "                                                which causes no scaling."},
    {5, 14, "                                                The scale factor"},
    {5, 15, "                                                multiplied by movement-"},
    {5, 16, "                                                Command arguments"},
    {5, 17, "                                                (divided by 4) gives"},
    {5, 18, "                                                the actual distance"},
    {5, 19, "                                                moved."},
    {5, 20, "C n      Set color                              Set current color."},
    {6, 7, "P p,b                                           p is the paint color"},
    {6, 8, "                                                for a figure's interior,"},
    {6, 9, "                                                while b is the"},
    {6, 10, "                                                paint color for the"},
    {6, 11, "                                                figure's border."},
};

// The blanks written from column 2 on rows 7 to 21 after each page. Every blank line is at
// least as long as the text its page wrote on that row, so a page is erased whole; the
// longest (78 on row 11 after page 4) ends in column 79, clear of the frame.
constexpr int kBlankCounts[kHelpPageCount][kBlankRows] = {
    {66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66},
    {66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66},
    {66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66},
    {75, 76, 76, 76, 78, 75, 74, 66, 71, 70, 66, 66, 66, 66, 66},
    {72, 72, 71, 71, 71, 73, 72, 74, 74, 71, 72, 71, 71, 72, 74},
    {72, 72, 71, 71, 71, 73, 72, 74, 74, 71, 72, 71, 71, 72, 74},
};

// Compares each line's length with the blanks written over it. For " HELP - this help" on page 3,
// row 17, the length is 17 and the width is kBlankCounts[2][10], 66, so it passes.
constexpr bool blanksCoverEveryLine() {
  for (const HelpLine& line : kHelpLines) {
    // The row is tested before it is used as an index, so a row such as 22 gives a plain false
    // instead of a read past the page's 15 widths.
    if (line.row < kFirstBlankRow || line.row >= kFirstBlankRow + kBlankRows) return false;
    // Equal lengths pass, since blanks and text then end in the same cell. The cast keeps the
    // comparison between signed values.
    if (kBlankCounts[line.page - 1][line.row - kFirstBlankRow] < static_cast<int>(line.text.size()))
      return false;
  }
  return true;
}
// Stops the build when a line is moved outside the blanked rows or grows past its blanks, so a
// change to one table may need a change to the other.
static_assert(blanksCoverEveryLine());

// The one run of blanks from which every blank line is cut. Cutting a view copies no characters.
constexpr std::string_view kBlanks(
    "                                                                                ");
// substr shortens a count that is too large instead of failing, so a width beyond this length
// would erase too little without any sign. The largest width in the table is 78.
static_assert(kBlanks.size() == 80);

}  // namespace

// Leaves its own text colour set on return. A caller that wants another colour sets it again, as
// Shell::promptOnce does.
void showHelp(TextConsole& console, KeyWaits& waits, Runtime& runtime, RunWatch& watch) {
  // The help's own calls are the shell's outermost calls while it runs.
  runtime.setCodeLocation(kAfterHelpPage);
  console.locateCursor(kFirstBlankRow, kHelpColumn);
  console.setTextColor(kHelpColor);
  // Page 1 has no blanking before it, so it is announced here. Pages 2 to 6 are announced inside
  // the loop, ahead of the blanking that makes room for them.
  watch.consoleStarts(ConsoleText::kHelpPage, 1);
  for (int page = 1; page <= kHelpPageCount; ++page) {
    // Passes over the whole table for each page, so the order of entries within a page is the
    // order in which they are written.
    for (const HelpLine& line : kHelpLines) {
      if (line.page != page) continue;
      // Set for each line because rows may be skipped: page 2 goes from row 7 straight to row 9.
      console.locateCursor(line.row, kHelpColumn);
      console.printLine(line.text);
    }
    // Held until a key is pressed; the key stays in the buffer for the next prompt.
    waits.waitForKey(0);
    // The blanks belong to the page that follows them: the page is what shows next.
    if (page < kHelpPageCount) {
      watch.consoleStarts(ConsoleText::kHelpPage, static_cast<uint8_t>(page + 1));
    } else {
      // No page follows the last one, so its blanking is a stretch of its own.
      watch.consoleStarts(ConsoleText::kHelpErased);
    }
    // Covers all 15 rows, also those the page left empty. After page 5 the first pass writes 72
    // blanks on row 7, columns 2 to 73.
    for (int i = 0; i < kBlankRows; ++i) {
      console.locateCursor(kFirstBlankRow + i, kHelpColumn);
      console.printLine(kBlanks.substr(0, kBlankCounts[page - 1][i]));
    }
  }
  console.locateCursor(kFirstBlankRow, kHelpColumn);
}

}  // namespace pw
