/*
 * Exercises the graphics screen against a scripted platform, from switching the mode through
 * viewports, clearing, filling and boxes to coordinate overflow. The fixture tests begin with mode
 * 9 already entered and a plane of zeros, then read pixels back through count, get and art, and
 * state through the viewport, cursor and drawing colour. Tests about a missing or refused mode
 * build their own screen instead. A refused call is turned into its error number by errorOf, with
 * 0 for no error. Viewport, cursor and colour are shared state, so the order of calls inside a
 * test matters.
 */
#include "graphics/graphics_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "graphics/color_index.h"
#include "graphics/graphics_test.h"
#include "graphics/viewport_options.h"

namespace pw {
namespace {

// Every pixel of the plane, 640 * 350 = 224000. A count(0) equal to this proves that nothing is
// drawn, since one coloured pixel would lower it.
constexpr int kPlanePixels = kPlaneWidth * kPlaneHeight;

// The viewport and box corners here are the ones the start-up screen uses successfully, so the
// errors come from the missing mode and not from the coordinates.
TEST(GraphicsScreenMode, OperationsBeforeTheModeAndRefusedModes) {
  ScriptedPlatform platform;
  GraphicsScreen screen(platform);
  EXPECT_EQ(errorOf([&] { screen.setViewport({2, 71}, {638, 348}); }), kIllegalFunctionCall);
  EXPECT_EQ(errorOf([&] { screen.drawSegment({0, 0}, {5, 5}); }), kIllegalFunctionCall);
  EXPECT_EQ(errorOf([&] { screen.drawBox({1, 70}, {639, 349}, 5); }), kIllegalFunctionCall);
  // An unsupported mode number is refused before the platform is asked, which is why the
  // platform's counter is still 0 below.
  EXPECT_EQ(errorOf([&] { screen.setScreenMode(8); }), kIllegalFunctionCall);
  EXPECT_FALSE(screen.modeActive());
  EXPECT_EQ(platform.graphicsModeEntered(), 0);

  // Here the mode number is accepted but the platform cannot enter it. The caller gets the same
  // error, and the screen must not count as active afterwards.
  ScriptedPlatform noDisplay;
  noDisplay.failGraphicsMode();
  GraphicsScreen refused(noDisplay);
  EXPECT_EQ(errorOf([&] { refused.setScreenMode(9); }), kIllegalFunctionCall);
  EXPECT_FALSE(refused.modeActive());
}

TEST_F(GraphicsTest, ScreenModeStartsFromACleanScreen) {
  EXPECT_TRUE(screen_.modeActive());
  EXPECT_EQ(platform_.graphicsModeEntered(), 1);
  EXPECT_EQ(plane().count(0), kPlanePixels);
  EXPECT_EQ(screen_.drawingColor(), 15);
  const Viewport& v = screen_.viewport();
  EXPECT_EQ((std::array<int, 6>{v.left, v.top, v.right, v.bottom, v.origin.x, v.origin.y}),
            (std::array<int, 6>{0, 0, 639, 349, 0, 0}));
  EXPECT_FALSE(v.set);
  EXPECT_EQ(v.coordinates, ViewCoordinates::kFromViewportCorner);
  // The centre is the low corner plus half the size: 0 + 640 div 2 = 320 and 0 + 350 div 2 = 175.
  // Fractions are 256ths of a pixel, so 128 puts the cursor in the middle of it.
  EXPECT_EQ(screen_.cursor().point(), (Point{320, 175}));
  EXPECT_EQ(screen_.cursor().fracX, 128);
  EXPECT_EQ(screen_.cursor().fracY, 128);

  // Mode 9 again while it is current: nothing happens, not even clearing.
  plane().set(5, 5, 3);
  screen_.setDrawingColor(2);
  screen_.setScreenMode(9);
  EXPECT_EQ(plane().get(5, 5), 3);
  EXPECT_EQ(screen_.drawingColor(), 2);
  EXPECT_EQ(platform_.graphicsModeEntered(), 1);
}

TEST_F(GraphicsTest, DefaultPaletteColours) {
  // Index, 6-bit value and RGB of every register; index 6 is brown (value 20).
  struct Entry {
    uint8_t value;
    uint32_t rgb;
  };
  // The low three bits of a value add AA to blue, green and red, and the upper three add 55 in the
  // same order. So 20 = 16 + 4 has AA in red and 55 in green, and 63 gives FF in all three.
  constexpr Entry kPalette[16] = {
      {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {3, 0x00AAAA},
      {4, 0xAA0000},  {5, 0xAA00AA},  {20, 0xAA5500}, {7, 0xAAAAAA},
      {56, 0x555555}, {57, 0x5555FF}, {58, 0x55FF55}, {59, 0x55FFFF},
      {60, 0xFF5555}, {61, 0xFF55FF}, {62, 0xFFFF55}, {63, 0xFFFFFF},
  };
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(screen_.palette().registers[i], kPalette[i].value);
    EXPECT_EQ(screen_.palette().rgb(static_cast<uint8_t>(i)), kPalette[i].rgb);
  }
  EXPECT_EQ(screen_.palette().border, 0);
}

TEST_F(GraphicsTest, ProgramStartUpLeavesViewportCursorAndColour) {
  // Moves the cursor off centre with fractions other than 128, so that the values checked below
  // can only come from the start-up.
  screen_.moveCursor({1, 2}, 3, 4);
  startUpScreen();

  const Viewport& v = screen_.viewport();
  EXPECT_EQ((std::array<int, 6>{v.left, v.top, v.right, v.bottom, v.origin.x, v.origin.y}),
            (std::array<int, 6>{2, 71, 638, 348, 2, 71}));
  EXPECT_TRUE(v.set);
  EXPECT_EQ(v.coordinates, ViewCoordinates::kFromViewportCorner);
  // Centre: 2 + 637 div 2 = 320, 71 + 278 div 2 = 210, view point (318,139).
  EXPECT_EQ(screen_.cursor().point(), (Point{320, 210}));
  EXPECT_EQ(screen_.cursor().fracX, 128);
  EXPECT_EQ(screen_.cursor().fracY, 128);
  EXPECT_EQ(screen_.drawingColor(), 5);  // the frame's colour; setViewport drew nothing
  EXPECT_EQ(plane().count(5), 1834);
}

TEST_F(GraphicsTest, ViewportCornersInEitherOrder) {
  // The corners are sorted before they are stored. The origin must follow the smaller pair, not
  // the first one given, or view coordinates would count from the bottom right.
  screen_.setViewport({638, 348}, {2, 71});
  const Viewport& v = screen_.viewport();
  EXPECT_EQ((std::array<int, 6>{v.left, v.top, v.right, v.bottom, v.origin.x, v.origin.y}),
            (std::array<int, 6>{2, 71, 638, 348, 2, 71}));
  EXPECT_EQ(screen_.cursor().point(), (Point{320, 210}));
  EXPECT_EQ(plane().count(0), kPlanePixels);  // no fill, no border: nothing drawn
}

TEST_F(GraphicsTest, ViewportRejectsBadCorners) {
  struct Corners {
    const char* why;
    int16_t x1, y1, x2, y2;
  };
  // Each row breaks one rule and keeps its other values legal. Equal coordinates are refused, so a
  // viewport spans at least two pixels each way.
  constexpr Corners kBad[] = {
      {"x1 = x2", 5, 10, 5, 20},
      {"y1 = y2", 5, 10, 15, 10},
      {"x of -1 (65535 unsigned)", -1, 10, 15, 20},
      {"y of -1 (65535 unsigned)", 5, -1, 15, 20},
      {"x of 640", 5, 10, 640, 20},
      {"y of 350", 5, 10, 15, 350},
  };
  for (const Corners& c : kBad) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(errorOf([&] {
                // Fill and border are both requested so that painting ahead of the corner check
                // would leave colour 4 behind.
                screen_.setViewport({c.x1, c.y1}, {c.x2, c.y2},
                                    ViewportOptions().filledWith(4).borderedWith(4));
              }),
              kIllegalFunctionCall);
    EXPECT_EQ(plane().count(0), kPlanePixels);  // refused before anything is painted
  }
  // The widest accepted viewport.
  EXPECT_EQ(errorOf([&] { screen_.setViewport({0, 0}, {639, 349}); }), 0);
}

TEST_F(GraphicsTest, ViewportFillPaintsExactlyTheNewViewport) {
  // Both corners belong to the viewport: 11 columns by 11 rows give 121 pixels, and the centre is
  // 10 + 11 div 2 = 15. The pictures also include both their corners and start one pixel outside,
  // to show that the fill does not spill over.
  screen_.setViewport({10, 10}, {20, 20}, ViewportOptions().filledWith(4));
  EXPECT_EQ(plane().count(4), 121);                               // x 10-20 by y 10-20
  EXPECT_EQ(plane().art(9, 9, 21, 11), picture({".............",  //
                                                ".44444444444.",  //
                                                ".44444444444."}));
  EXPECT_EQ(plane().art(9, 20, 21, 21), picture({".44444444444.",  //
                                                 "............."}));
  EXPECT_EQ(screen_.cursor().point(), (Point{15, 15}));
  EXPECT_EQ(screen_.drawingColor(), 4);
}

TEST_F(GraphicsTest, ViewportBorderLiesOutsideAndClippingReturnsToTheViewport) {
  screen_.setViewport({10, 10}, {20, 20}, ViewportOptions().borderedWith(3));
  EXPECT_EQ(plane().count(3), 4 * 12);  // the outline (9,9)-(21,21): 13 pixels a side
  EXPECT_EQ(plane().art(8, 8, 12, 11), picture({".....",  //
                                                ".3333",  //
                                                ".3...",  //
                                                ".3..."}));
  EXPECT_EQ(screen_.drawingColor(), 3);
  // A line across the border is clipped to the viewport again, not to the plane.
  screen_.setDrawingColor(6);
  // The segment is given in physical coordinates: it lands on row 15 although the viewport's
  // origin is at row 10. Only x 10-20 changes, and the border pixels at 9 and 21 keep colour 3.
  screen_.drawSegment({0, 15}, {30, 15});
  EXPECT_EQ(plane().art(8, 15, 22, 15), picture({".3666666666663."}));
}

TEST_F(GraphicsTest, ViewportBorderOfTheWholePlaneDrawsNothing) {
  // The outline would run from (-1,-1) to (640,350), so none of its pixels is on the plane. This
  // is accepted, not an error.
  screen_.setViewport({0, 0}, {639, 349}, ViewportOptions().borderedWith(15));
  EXPECT_EQ(plane().count(0), kPlanePixels);
  EXPECT_EQ(screen_.drawingColor(), 15);
}

TEST_F(GraphicsTest, ViewportColoursAreNarrowed) {
  struct Narrowed {
    int16_t given;
    uint8_t colour;
  };
  // The low byte is taken first and then capped at 15: -2 = 0xFFFE has low byte 254 and gives 15,
  // while 256 = 0x0100 has low byte 0 and gives 0.
  constexpr Narrowed kCases[] = {{16, 15}, {255, 15}, {-2, 15}, {256, 0}};
  for (const Narrowed& c : kCases) {
    SCOPED_TRACE(c.given);
    // Three cases in a row expect 15, so the plane is repainted to keep a pixel from an earlier
    // case from passing for this one.
    plane().fill(7);
    screen_.setViewport({10, 10}, {20, 20}, ViewportOptions().filledWith(c.given));
    EXPECT_EQ(plane().get(10, 10), c.colour);
    EXPECT_EQ(screen_.drawingColor(), c.colour);
    screen_.setViewport({10, 10}, {20, 20}, ViewportOptions().borderedWith(c.given));
    EXPECT_EQ(plane().get(9, 9), c.colour);
    EXPECT_EQ(screen_.drawingColor(), c.colour);
  }
}

TEST_F(GraphicsTest, AbsoluteViewportKeepsPhysicalCoordinates) {
  screen_.setViewport({10, 20}, {100, 200},
                      ViewportOptions().measuredAs(ViewCoordinates::kPhysical));
  EXPECT_EQ(screen_.viewport().coordinates, ViewCoordinates::kPhysical);
  // No origin is added in this mode, yet the rectangle still limits what counts as inside. The
  // cursor's centre (320,175) therefore lies outside this viewport.
  EXPECT_EQ(screen_.viewToPhysical({5, 6}), (Point{5, 6}));
  EXPECT_EQ(screen_.cursor().point(),
            (Point{320, 175}));  // the plane's centre, whatever the rectangle
  EXPECT_TRUE(screen_.isInViewport({10, 200}));
  EXPECT_FALSE(screen_.isInViewport({9, 200}));
  EXPECT_FALSE(screen_.isInViewport({100, 201}));
}

TEST_F(GraphicsTest, ClearScreenWithoutAViewportClearsThePlane) {
  plane().fill(7);
  screen_.moveCursor({3, 3}, 128, 128);
  // The result is true when the whole plane was cleared and false when only a viewport was. The
  // argument becomes the drawing colour; the pixels themselves are cleared to 0.
  EXPECT_TRUE(screen_.clearScreen(4));
  EXPECT_EQ(plane().count(0), kPlanePixels);
  EXPECT_EQ(screen_.drawingColor(), 4);  // the text colour
  EXPECT_EQ(screen_.cursor().point(), (Point{320, 175}));
}

TEST_F(GraphicsTest, ClearScreenWithAViewportClearsOnlyTheViewport) {
  startUpScreen();
  plane().set(0, 0, 2);      // banner
  plane().set(10, 60, 4);    // prompt row
  plane().set(2, 71, 9);     // top-left corner of the viewport
  plane().set(638, 348, 9);  // bottom-right corner
  // Away from the centre (320,210), so the clear has to bring the cursor back.
  screen_.moveCursor({400, 100}, 128, 128);
  EXPECT_FALSE(screen_.clearScreen(4));
  EXPECT_EQ(plane().count(9), 0);
  EXPECT_EQ(plane().count(5), 1834);  // the frame
  EXPECT_EQ(plane().get(0, 0), 2);
  EXPECT_EQ(plane().get(10, 60), 4);
  EXPECT_EQ(screen_.cursor().point(), (Point{320, 210}));
  EXPECT_EQ(screen_.drawingColor(), 4);
}

TEST_F(GraphicsTest, FillBoxIsClippedToTheViewport) {
  screen_.setViewport({10, 10}, {20, 20});
  screen_.setDrawingColor(2);
  screen_.fillBox({25, 5}, {15, 12});  // corners in any order; clamped to x 15-20, y 10-12
  EXPECT_EQ(plane().count(2), 18);
  EXPECT_EQ(plane().art(14, 9, 21, 13), picture({"........",  //
                                                 ".222222.",  //
                                                 ".222222.",  //
                                                 ".222222.",  //
                                                 "........"}));
  // Rectangles that miss the viewport on each side paint nothing.
  screen_.fillBox({0, 0}, {9, 30});
  // Each of these rectangles stops one pixel short of the viewport. They must be rejected before
  // clamping, because clamping x 21-30 alone would give column 20 and paint the edge.
  screen_.fillBox({21, 0}, {30, 30});
  screen_.fillBox({0, 0}, {30, 9});
  screen_.fillBox({0, 21}, {30, 30});
  EXPECT_EQ(plane().count(2), 18);
}

TEST(GraphicsColours, ToColorIndexKeepsLowByteUpTo15) {
  struct Case {
    int16_t n;
    uint8_t index;
  };
  // Large values are capped, not masked to four bits: 16 gives 15, where a mask would give 0.
  // Negative numbers go by their low byte too, so -1 gives 255 and then 15, but -32768 = 0x8000
  // gives 0.
  constexpr Case kCases[] = {
      {0, 0},    {15, 15}, {16, 15}, {271, 15},               // low byte 15
      {272, 15},                                              // low byte 16
      {257, 1},  {256, 0}, {-1, 15}, {-32768, 0}, {-255, 1},  // -255 = 0xFF01
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(toColorIndex(c.n), c.index);
  }
}

TEST_F(GraphicsTest, StartUpFrame) {
  // No viewport has been set, so view and physical coordinates are the same here.
  screen_.drawBox({1, 70}, {639, 349}, 5);
  // Rows 70 and 349 for x 1-639, columns 1 and 639 for y 70-349: 2 * 639 + 2 * 280 - 4.
  EXPECT_EQ(plane().count(5), 1834);
  EXPECT_EQ(plane().count(0), kPlanePixels - 1834);
  EXPECT_EQ(plane().art(0, 69, 3, 72), picture({"....",  //
                                                ".555",  //
                                                ".5..",  //
                                                ".5.."}));
  EXPECT_EQ(plane().art(636, 347, 639, 349), picture({"...5",  //
                                                      "...5",  //
                                                      "5555"}));
  EXPECT_EQ(screen_.cursor().point(), (Point{639, 349}));
  EXPECT_EQ(screen_.cursor().fracX, 128);
  EXPECT_EQ(screen_.cursor().fracY, 128);
  EXPECT_EQ(screen_.drawingColor(), 5);
}

TEST_F(GraphicsTest, DrawBoxTakesViewCoordinates) {
  screen_.setViewport({2, 71}, {638, 348});
  screen_.drawBox({0, 0}, {3, 2}, 4);                      // physical (2,71)-(5,73)
  EXPECT_EQ(plane().art(1, 70, 6, 74), picture({"......",  //
                                                ".4444.",  //
                                                ".4..4.",  //
                                                ".4444.",  //
                                                "......"}));
  // The cursor is kept in physical coordinates: the box's second corner (3,2) plus the origin
  // (2,71).
  EXPECT_EQ(screen_.cursor().point(), (Point{5, 73}));
  EXPECT_EQ(screen_.drawingColor(), 4);
}

TEST_F(GraphicsTest, ViewToPhysicalOverflowIsError6) {
  screen_.setViewport({2, 71}, {638, 348});
  // The origin is added with a 16-bit range check on each axis. 32765 + 2 = 32767 just fits and
  // -32768 + 71 = -32697, whereas 32766 + 2 = 32768 is one too many.
  EXPECT_EQ(screen_.viewToPhysical({32765, -32768}), (Point{32767, -32697}));
  EXPECT_EQ(errorOf([&] { screen_.viewToPhysical({32766, 0}); }), kOverflow);
  EXPECT_EQ(errorOf([&] { screen_.viewToPhysical({0, 32697}); }), kOverflow);  // 32697 + 71
  // drawBox converts its corners before it draws anything.
  EXPECT_EQ(errorOf([&] { screen_.drawBox({0, 0}, {32766, 10}, 3); }), kOverflow);
  EXPECT_EQ(plane().count(0), kPlanePixels);
  // The cursor has already taken the first corner; the colour is set only after both.
  EXPECT_EQ(screen_.cursor().point(), (Point{2, 71}));
  EXPECT_EQ(screen_.drawingColor(), 15);
}

}  // namespace
}  // namespace pw
