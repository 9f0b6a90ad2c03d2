#include "draw/draw_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ground/errors.h"
#include "support/art.h"
#include "support/error_of.h"
#include "support/started_screen.h"

namespace pw {
namespace {

// A started screen with helpers to run a line and read the state back.
struct DrawFixture : StartedScreen {
  // Runs one command line; returns the error it raised, or 0.
  int run(std::string_view line) {
    return errorOf([&] { draw.executeDrawString(line); });
  }
  std::string cursorText() const {
    const GraphicsCursor& c = screen.cursor();
    return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ") " + std::to_string(c.fracX) +
           "," + std::to_string(c.fracY);
  }

  std::string art(int x0, int y0, int x1, int y1) const {
    return screen.plane().art(x0, y0, x1, y1);
  }
};

constexpr int kFramePixels = 1834;          // the frame drawn at start-up, colour 5
constexpr int kViewportPixels = 637 * 278;  // (2,71)-(638,348)

TEST(DrawCommands, StartUpStateIsWhatTheFirstLineSees) {
  DrawFixture s;
  EXPECT_EQ(s.cursorText(), "(320,210) 128,128");
  EXPECT_EQ(s.screen.drawingColor(), 5);
  EXPECT_EQ(s.screen.plane().count(5), kFramePixels);
  EXPECT_FALSE(s.state.turned());
  EXPECT_EQ(s.state.scale, 0);
}

struct CommandCase {
  const char* line;
  int error;           // 0: none
  const char* cursor;  // position and fractions afterwards
  int color;           // DrawingColor afterwards
};

// Each row starts from the state after start-up: (320,210), fractions 128, colour 5.
TEST(DrawCommands, CommandsMoveTheCursorAndSetTheState) {
  constexpr CommandCase kCases[] = {
      {"U10", 0, "(320,200) 128,128", 5},
      {"U0", 0, "(320,210) 128,128", 5},
      {"BU10", 0, "(320,200) 128,128", 5},
      {"NU10", 0, "(320,210) 128,128", 5},   // drawn, but the cursor stays
      {"BNU10", 0, "(320,210) 128,128", 5},  //
      {"NR10U10", 0, "(320,200) 128,128", 5},
      {"BC4U10", 0, "(320,200) 128,128", 4},  // B survives C
      {"E3F3G3H3", 0, "(320,210) 128,128", 5},
      {"E3", 0, "(323,207) 128,128", 5},
      {"F3", 0, "(323,213) 128,128", 5},
      {"G3", 0, "(317,213) 128,128", 5},
      {"H3", 0, "(317,207) 128,128", 5},
      {"L3 D4", 0, "(317,214) 128,128", 5},
      {"M2,71", 0, "(2,71) 128,128", 5},
      {"M0,0", 0, "(0,0) 128,128", 5},  // outside the viewport, no error
      {"M+10,-5", 0, "(330,205) 128,128", 5},
      {"M-10,5", 0, "(310,215) 128,128", 5},
      {"M10,-5", 0, "(10,-5) 128,128", 5},  // a sign before y leaves it absolute
      {"M+0,0", 0, "(320,210) 128,128", 5},
      {"M,5", 0, "(0,5) 128,128", 5},  // a missing x is 0
      {"M10", 5, "(320,210) 128,128", 5},
      {"M10;5", 5, "(320,210) 128,128", 5},
      {"M", 5, "(320,210) 128,128", 5},
      {"M10,", 5, "(320,210) 128,128", 5},
      {"A1U10", 0, "(306,210) 207,128", 5},
      {"A256U10", 0, "(320,200) 128,128", 5},  // low 8 bits: A0
      {"A4", 5, "(320,210) 128,128", 5},
      {"A-1", 5, "(320,210) 128,128", 5},
      {"A", 5, "(320,210) 128,128", 5},
      {"TA360", 0, "(320,210) 128,128", 5},
      {"TA-360", 0, "(320,210) 128,128", 5},
      {"TA361", 5, "(320,210) 128,128", 5},
      {"TA-361", 5, "(320,210) 128,128", 5},
      {"TA-32768", 5, "(320,210) 128,128",
       5},  // -32768 + 360 is still negative: above 360 unsigned
      {"T5", 5, "(320,210) 128,128", 5},
      {"T", 5, "(320,210) 128,128", 5},
      {"T\xC1"
       "0",
       5, "(320,210) 128,128", 5},           // 193 = 128 + 'A' is not A here
      {"TAU10", 0, "(320,200) 128,128", 5},  // angle 0, then U10
      {"S0", 5, "(320,210) 128,128", 5},
      {"S256", 5, "(320,210) 128,128", 5},
      {"S-1", 5, "(320,210) 128,128", 5},
      {"S", 5, "(320,210) 128,128", 5},
      {"S1U10", 0, "(320,208) 128,128", 5},
      {"S255", 0, "(320,210) 128,128", 5},
      {"C16", 0, "(320,210) 128,128", 15},
      {"C-1", 0, "(320,210) 128,128", 15},
      {"C256", 0, "(320,210) 128,128", 0},
      {"C", 5, "(320,210) 128,128", 5},
      {"P4,5", 0, "(320,210) 128,128", 4},  // the paint colour stays the DrawingColor
      {"P,5", 0, "(320,210) 128,128", 0},   // a missing paint colour is 0
      {"P4", 5, "(320,210) 128,128", 5},    // the error comes before the colour is set
      {"P4;5", 5, "(320,210) 128,128", 5},
      {"P", 5, "(320,210) 128,128", 5},
      {"BM0,0P1,1", 0, "(0,0) 128,128", 1},  // outside the viewport: no fill, no error
      {"Xabc", 5, "(320,210) 128,128", 5},
      {"X\x02xy", 5, "(320,210) 128,128", 5},
      {"B5", 5, "(320,210) 128,128", 5},         // a digit after B is the next command
      {"C4 U10 S0", 5, "(320,200) 128,128", 4},  // what ran before the fault stays
      {"u10 q", 5, "(320,200) 128,128", 5},
  };
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.line)));
    DrawFixture s;
    EXPECT_EQ(s.run(c.line), c.error);
    EXPECT_EQ(s.cursorText(), c.cursor);
    EXPECT_EQ(s.screen.drawingColor(), c.color);
  }
}

// Scale, turn and carries, from the start-up state, with the fractions they leave.
TEST(DrawCommands, RelativeMovesScaleTurnAndCarry) {
  struct MoveCase {
    const char* line;
    const char* cursor;
  };
  constexpr MoveCase kCases[] = {
      {"U10", "(320,200) 128,128"},
      {"S1 U10", "(320,208) 128,128"},
      {"S1 U3", "(320,210) 128,128"},  // 3/4 truncates to 0 both ways
      {"S1 D3", "(320,210) 128,128"},
      {"S8 E5", "(330,200) 128,128"},
      {"S255 U200", "(320,3844) 128,128"},  // -51000 wraps to 14536: 3634 downwards
      {"S4 U9000", "(320,7594) 128,128"},   // down 7384
      {"S4 U8191", "(320,-7981) 128,128"},  // still exact: 210 - 8191
      {"A0 U10", "(320,200) 128,128"},
      {"TA0 U10", "(320,200) 128,128"},
      {"TA30 U10", "(313,201) 168,215"},
      {"TA30 R10", "(329,206) 41,217"},
      // Y = 3 * -0.365234375 = -1.095703125 exactly: Y * 256 = -280.5 is a tie, rounded to
      // even: -280 = -2 * 256 + 232, and 232 + 128 carries: y 209, fraction 104 (a tie rounded
      // away from zero would leave 103). vx = 665 = 2 * 256 + 153; 153 + 128 carries: x 323, 25.
      {"TA30 R3", "(323,209) 25,104"},
      {"A1 U10", "(306,210) 207,128"},
      {"A1 R10", "(320,203) 128,50"},
      {"A2 U10", "(320,220) 128,128"},
      {"A3 U10", "(334,210) 49,128"},
      // At 270 degrees Y = 128 * 187/256 = 93.5 exactly: vy = 93 * 256 + 128, and 128 + 128 is
      // 256, which carries. The exact end 210.5 + 93.5 = 304.0 lies in pixel 304.
      {"A3 R128", "(320,304) 128,0"},
      // X = 85.73651 + 67.76471 = 153.50122 (99 times cosFactor and yToXFactor), so vx = 39296 =
      // 153 * 256 + 128: the x fraction reaches 256 exactly and carries. Y = 85.73651 - 36.158203
      // = 49.578308, vy = 12692 = 49 * 256 + 148, and 148 + 128 = 276 carries as well.
      {"TA30 F99", "(474,260) 0,20"},
      // Each product rounds on its own: X = 142.02817 - 112.25668 = 29.771484375, whose vx is the
      // tie 7621.5, rounded to even 7622 = 29 * 256 + 198 (carries: x 350, fraction 70). Fused
      // into one multiply-add the sum would stay 29.771477 (7621.498), giving 7621 and 69.
      // Y = -142.02817 - 59.898438 = -201.92661, vy = -51693 = -202 * 256 + 19: y 8, 147.
      {"TA30 E164", "(350,8) 70,147"},
      // The same for y: Y = 173.20506 + 73.046898 = 246.25195, vy the tie 63040.5, to even 63040 =
      // 246 * 256 + 64: y 456, fraction 192 (fused: 63041 and 193). X = 173.20506 - 136.89845 =
      // 36.30661, vx = 9294 = 36 * 256 + 78: x 356, fraction 206.
      {"TA330 F200", "(356,456) 206,192"},
      {"TA-90 U10", "(334,210) 49,128"},  // -90 is 270
      {"TA45 U10", "(310,203) 210,110"},
      {"S8 TA30 U10", "(306,193) 207,46"},
      {"TA30 M+10,5", "(332,211) 149,46"},
      {"M+10,5", "(330,215) 128,128"},
      {"TA30 U10 M5,5", "(5,5) 128,128"},   // an absolute move resets the fractions
      {"TA30 NU10", "(320,210) 128,128"},   // N keeps the fractions too
      {"A1 TA0 U10", "(320,200) 128,128"},  // turns replace, they do not add up
      {"U40000", "(320,25746) 128,128"},    // 40000 reads -25536: a move down
      {"U-32768", "(320,-32558) 128,128"},  // -(-32768) is -32768: 210 - 32768
      {"BM9000,0 R9000 R9000 R6000", "(-32536,0) 128,128"},  // 33000 wraps
  };
  for (const MoveCase& c : kCases) {
    SCOPED_TRACE(c.line);
    DrawFixture s;
    EXPECT_EQ(s.run(c.line), 0);
    EXPECT_EQ(s.cursorText(), c.cursor);
  }
}

// Five U1 after TA30, one line each: single steps in x only, y only or both, on the line.
TEST(DrawCommands, ChainOfShortTurnedMovesStaysOnTheLine) {
  DrawFixture s;
  ASSERT_EQ(s.run("TA30"), 0);
  constexpr const char* kSteps[] = {"(319,209) 209,162", "(319,208) 34,196", "(318,207) 115,230",
                                    "(317,207) 196,8", "(317,206) 21,42"};
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    ASSERT_EQ(s.run("U1"), 0);
    EXPECT_EQ(s.cursorText(), step);
  }
}

// TA-30 is TA330, factor for factor; the state carries from line to line.
TEST(DrawCommands, NegativeTurnIsTheAnglePlus360) {
  DrawFixture negative, positive;
  ASSERT_EQ(negative.run("TA-30"), 0);
  ASSERT_EQ(positive.run("ta330"), 0);
  EXPECT_EQ(negative.state.cosFactor, positive.state.cosFactor);
  EXPECT_EQ(negative.state.xToYFactor, positive.state.xToYFactor);
  EXPECT_EQ(negative.state.yToXFactor, positive.state.yToXFactor);
  ASSERT_EQ(negative.run("S8"), 0);
  ASSERT_EQ(negative.run("N"), 0);  // pending N is dropped at the end of the line
  EXPECT_EQ(negative.state.scale, 8);
  EXPECT_TRUE(negative.state.pendingN);
  ASSERT_EQ(negative.run("U10"), 0);
  EXPECT_FALSE(negative.state.pendingN);
  // The mirror of S8 TA30 U10: distance 20 at 330 degrees, X = 20 * 0.6844922 = 13.689844 and
  // Y = -20 * 0.8660253 = -17.320507, so vx = 3505 and vy = -4434: (334,193), fractions 49, 46.
  EXPECT_EQ(negative.cursorText(), "(334,193) 49,46");
}

TEST(DrawCommands, NoGraphicsModeRefusesEveryLine) {
  ScriptedPlatform platform;
  DrawState state;
  GraphicsScreen screen(platform);
  RunWatch watch(screen.plane());
  DrawCommands draw(screen, state, watch);
  EXPECT_EQ(errorOf([&] { draw.executeDrawString(""); }), kIllegalFunctionCall);
}

// What the moves draw, next to where they leave the cursor.
TEST(DrawCommands, MovesDrawFromTheCursorUnlessBlanked) {
  const std::string up10 =
      picture({"...", ".5.", ".5.", ".5.", ".5.", ".5.", ".5.", ".5.", ".5.", ".5.", ".5.", ".5.",
               "..."});  // x 319-321, y 199-211: (320,210)-(320,200)
  const std::string nothing = picture(
      {"...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."});
  struct DrawCase {
    const char* line;
    bool draws;
  };
  constexpr DrawCase kCases[] = {
      {"U10", true},         // drawn
      {"NU10", true},        // N moves nothing but draws
      {"D0 U10", true},      // D0: the one start pixel
      {"BU10", false},       // B: nothing drawn
      {"BNU10", false},      // B and N together
      {"BC4U10", false},     // B survives C
      {"BA1U10", false},     // and A
      {"BS4TA0U10", false},  // and S and TA
      {"BP5,0U10", false},   // and P (its seed is a border pixel: nothing is filled)
  };
  for (const DrawCase& c : kCases) {
    SCOPED_TRACE(c.line);
    DrawFixture s;
    ASSERT_EQ(s.run(c.line), 0);
    EXPECT_EQ(s.art(319, 199, 321, 211), c.draws ? up10 : nothing);
    // Nothing else is drawn: the frame plus the 11 pixels of the column.
    EXPECT_EQ(s.screen.plane().count(5), kFramePixels + (c.draws ? 11 : 0));
  }
}

TEST(DrawCommands, OneMovePixelAndTwoLinesFromOnePoint) {
  DrawFixture s;
  ASSERT_EQ(s.run("U0"), 0);
  EXPECT_EQ(s.art(319, 209, 321, 211), picture({"...", ".5.", "..."}));

  DrawFixture both;  // N keeps the start of the second line at (320,210)
  ASSERT_EQ(both.run("NR4U3"), 0);
  EXPECT_EQ(both.art(319, 206, 325, 211),
            picture({".......", ".5.....", ".5.....", ".5.....", ".55555.", "......."}));
}

// A pending B is dropped when its line ends: the next line's move draws.
TEST(DrawCommands, PrefixesLastOneLine) {
  DrawFixture s;
  ASSERT_EQ(s.run("B"), 0);
  ASSERT_EQ(s.run("U2"), 0);
  EXPECT_EQ(s.art(320, 207, 320, 211), picture({".", "5", "5", "5", "."}));
}

// Turned moves draw to the pixel they end on: A1 U10 goes left to (306,210).
TEST(DrawCommands, TurnedMoveDrawsToItsEndPixel) {
  DrawFixture s;
  ASSERT_EQ(s.run("A1U10"), 0);
  EXPECT_EQ(s.art(305, 209, 321, 211),
            picture({".................", ".555555555555555.", "................."}));
}

// Absolute moves name physical pixels; the line is clipped at the viewport, whose top-left
// pixel (2,71) is view (0,0); the frame one pixel outside stays as it was.
TEST(DrawCommands, AbsoluteMovesAreClippedToTheViewport) {
  DrawFixture s;
  ASSERT_EQ(s.run("BM5,74 M2,71"), 0);
  EXPECT_EQ(s.art(0, 69, 6, 75),
            picture({".......", ".555555", ".55....", ".5.5...", ".5..5..", ".5...5.", ".5....."}));
  EXPECT_EQ(s.cursorText(), "(2,71) 128,128");

  // M0,0 from (320,210): the end is clipped first to the left edge, (2,1), then to the top
  // edge, (2 + 318 * 70 / 209 rounded, 71) = (109,71). The line is x-major: one pixel in
  // each column from 109 to 320, and only the first of them on row 71.
  DrawFixture off;
  ASSERT_EQ(off.run("M0,0"), 0);
  EXPECT_EQ(off.screen.plane().count(5) - kFramePixels, 320 - 109 + 1);
  EXPECT_EQ(off.art(107, 70, 110, 72), picture({"5555", "..5.", "...5"}));
  EXPECT_EQ(off.cursorText(), "(0,0) 128,128");
}

TEST(DrawCommands, FillPaintsTheRegionAroundTheCursor) {
  DrawFixture s;  // the empty viewport: the fill stops at its edges
  ASSERT_EQ(s.run("P4,5"), 0);
  EXPECT_EQ(s.screen.plane().count(4), kViewportPixels);
  EXPECT_EQ(s.screen.plane().count(5), kFramePixels);
  EXPECT_EQ(s.cursorText(), "(320,210) 128,128");

  DrawFixture box;  // a closed square (300,200)-(320,220); the seed inside
  ASSERT_EQ(box.run("BM300,200 R20 D20 L20 U20 BM310,210 P258,5 U0"), 0);
  EXPECT_EQ(box.screen.plane().count(2), 19 * 19);  // 258 narrows to 2; U0 draws in it
  EXPECT_EQ(box.art(299, 199, 303, 203), picture({".....", ".5555", ".5222", ".5222", ".5222"}));

  // The border colour is narrowed too: 21 becomes 15, so the fill stops at the square of
  // colour 15 and paints over the colour-5 line inside it, all 19 * 19 pixels.
  DrawFixture narrowed;
  ASSERT_EQ(narrowed.run("C15 BM300,200 R20 D20 L20 U20 C5 BM310,201 D18 BM305,210 P1,21"), 0);
  EXPECT_EQ(narrowed.screen.plane().count(1), 19 * 19);
  EXPECT_EQ(narrowed.screen.plane().count(5), kFramePixels);
  EXPECT_EQ(narrowed.screen.plane().count(15), 4 * 20);

  DrawFixture outside;  // the cursor off the viewport: no fill, but the colour is set
  ASSERT_EQ(outside.run("BM0,0P1,1"), 0);
  EXPECT_EQ(outside.screen.plane().count(1), 0);
  EXPECT_EQ(outside.screen.drawingColor(), 1);
}

// The fill's work queue is reserved before P reads its numbers: with too little memory a
// bare P is error 7, not the missing comma's error 5. A queue that overflows stops the
// fill with error 7, keeping what it painted and the paint colour.
TEST(DrawCommands, FillOutOfMemory) {
  DrawFixture starved;
  starved.screen.setFreeWorkMemory(282);  // one byte short of the smallest queue
  EXPECT_EQ(starved.run("P"), kOutOfMemory);
  EXPECT_EQ(starved.screen.drawingColor(), 5);

  DrawFixture tiny;
  tiny.screen.setFreeWorkMemory(283);  // a queue of one span: not enough for the viewport
  EXPECT_EQ(tiny.run("U10 BR5 P1,5"), kOutOfMemory);  // seeded beside the line, off it
  EXPECT_EQ(tiny.screen.drawingColor(), 1);
  EXPECT_GT(tiny.screen.plane().count(1), 0);
  EXPECT_LT(tiny.screen.plane().count(1), kViewportPixels);
  EXPECT_EQ(tiny.art(320, 200, 320, 200), "5\n");  // the line before P stays drawn

  DrawFixture enough;
  EXPECT_EQ(enough.run("P"), kIllegalFunctionCall);
}

// A segment from (2,30000) to (1,-20000) overflows while it is clipped. Five-digit numbers
// must end the line, so y 30000 is reached in steps.
TEST(DrawCommands, ClippingOverflowIsError6) {
  DrawFixture s;
  EXPECT_EQ(s.run("U5 BM2,9999 BD9999 BD9999 BD3 M1,-20000"), kOverflow);
  EXPECT_EQ(s.cursorText(), "(2,30000) 128,128");  // the failing move did not finish
  EXPECT_EQ(s.art(320, 205, 320, 205), "5\n");
}

}  // namespace
}  // namespace pw
