#include "graphics/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "graphics/graphics_test.h"
#include "graphics/pixel_plane.h"
#include "graphics/viewport.h"

namespace pw {
namespace {

// A plane and a viewport, the whole plane unless a test says otherwise; lines in colour 1.
class LineTest : public ::testing::Test {
 protected:
  void segment(Point start, Point end) { drawSegment(plane_, viewport_, start, end, 1); }

  PixelPlane plane_;
  Viewport viewport_;
};

struct RasterCase {
  Point from, to;
  std::string pixels;  // art of the window (0,0) up to the segment's far corner
};

// Whole plane as viewport. Each segment is drawn in both directions: the rasteriser always
// starts from the left end, so a segment and its reverse give the same pixels.
TEST_F(LineTest, RasteriserPixels) {
  const RasterCase kCases[] = {
      // x-major: the k-th y is floor(3k/10 + 3/4), so y steps at k = 1, 4 and 8.
      {{0, 0},
       {10, 3},
       picture({"1..........",  //
                ".1111......",  //
                ".....111...",  //
                "........111"})},
      {{0, 0},
       {4, 2},
       picture({"1....",  //
                ".11..",  //
                "...11"})},
      // y-major: the k-th x is floor(3k/10 + 3/4).
      {{0, 0},
       {3, 10},
       picture({"1...", ".1..", ".1..", ".1..", ".1..", "..1.", "..1.", "..1.", "...1", "...1",
                "...1"})},
      // Rising to the right: s = -1.
      {{0, 3},
       {10, 0},
       picture({"........111",  //
                ".....111...",  //
                ".1111......",  //
                "1.........."})},
      // An exact diagonal is y-major and steps x every pixel.
      {{0, 0}, {3, 3}, picture({"1...", ".1..", "..1.", "...1"})},
      {{0, 2}, {3, 2}, picture({"....", "....", "1111"})},  // horizontal
      {{2, 0}, {2, 2}, picture({"..1", "..1", "..1"})},     // vertical
      {{2, 1}, {2, 1}, picture({"...", "..1"})},            // one point: one pixel
  };
  for (const RasterCase& c : kCases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x
                                      << "," << c.to.y << (reversed ? ") reversed" : ")"));
      plane_.fill(0);
      if (reversed) {
        segment(c.to, c.from);
      } else {
        segment(c.from, c.to);
      }
      const int right = std::max(c.from.x, c.to.x), bottom = std::max(c.from.y, c.to.y);
      EXPECT_EQ(plane_.art(0, 0, right, bottom), c.pixels);
      EXPECT_EQ(plane_.count(1),
                static_cast<int>(std::count(c.pixels.begin(), c.pixels.end(), '1')));
    }
  }
}

// Random segments anywhere on the plane, against the rule itself: from the left end, the
// k-th pixel along the major axis (length n) is floor(k * m / n + 3/4) = (4km + 3n) / (4n)
// along the minor one (length m), toward the other end; a tie (m = n) is y-major.
TEST_F(LineTest, RandomSegmentsFollowTheMinorAxisRule) {
  std::mt19937 rng(1987);
  std::uniform_int_distribution<int> anyX(0, kPlaneWidth - 1), anyY(0, kPlaneHeight - 1);
  std::uniform_int_distribution<int> shortOffset(-12, 12);
  for (int i = 0; i < 3000; ++i) {
    const Point from{static_cast<int16_t>(anyX(rng)), static_cast<int16_t>(anyY(rng))};
    Point to{static_cast<int16_t>(anyX(rng)), static_cast<int16_t>(anyY(rng))};
    if (i % 2 == 1) {  // every other one short, where the rounding of each step shows most
      to.x = static_cast<int16_t>(std::clamp(from.x + shortOffset(rng), 0, kPlaneWidth - 1));
      to.y = static_cast<int16_t>(std::clamp(from.y + shortOffset(rng), 0, kPlaneHeight - 1));
    }
    SCOPED_TRACE(testing::Message()
                 << "(" << from.x << "," << from.y << ")-(" << to.x << "," << to.y << ")");
    plane_.fill(0);
    segment(from, to);

    const Point left = from.x <= to.x ? from : to, right = from.x <= to.x ? to : from;
    const int n = right.x - left.x, m = std::abs(right.y - left.y);
    const int s = right.y >= left.y ? 1 : -1;
    const bool xMajor = m < n;
    const int major = xMajor ? n : m, minor = xMajor ? m : n;
    int wrong = 0;
    for (int k = 0; k <= major; ++k) {
      const int along = major == 0 ? 0 : (4 * k * minor + 3 * major) / (4 * major);
      const int x = left.x + (xMajor ? k : along), y = left.y + s * (xMajor ? along : k);
      if (plane_.get(x, y) != 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(plane_.count(1), major + 1);  // nothing painted besides
  }
}

TEST_F(LineTest, SegmentsOffThePlaneAreClippedToIt) {
  segment({-5, 0}, {3, 0});
  segment({639, -100}, {639, 1});
  EXPECT_EQ(plane_.art(0, 0, 4, 0), picture({"1111."}));
  EXPECT_EQ(plane_.art(639, 0, 639, 2), picture({"1", "1", "."}));
  EXPECT_EQ(plane_.count(1), 6);
}

class ProgramViewportLines : public LineTest {
 protected:
  ProgramViewportLines() { viewport_ = programViewport(); }
};

TEST_F(ProgramViewportLines, ClippedSegmentIsRasterisedAfresh) {
  // (700,103) moves to the right edge: offset -3 * -62 / -100 = -1.86, rounded -2, so the
  // end is (638,101). The clipped segment (38 by 1) steps at k = 10, column 610, since
  // 10/38 + 3/4 >= 1 > 9/38 + 3/4; the unclipped one would have been on row 101 already at
  // column 609 (9 * 3/100 + 3/4 >= 1).
  const std::string expected = std::string(41, '.') + "\n" +  // row 99
                               "." + std::string(10, '1') + std::string(30, '.') +
                               "\n" +                                                 // row 100
                               std::string(11, '.') + std::string(29, '1') + ".\n" +  // row 101
                               std::string(41, '.') + "\n";                           // row 102
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "forward");
    plane_.fill(0);
    if (reversed) {
      segment({700, 103}, {600, 100});
    } else {
      segment({600, 100}, {700, 103});
    }
    EXPECT_EQ(plane_.art(599, 99, 639, 102), expected);
  }
}

TEST_F(ProgramViewportLines, ClippingRoundsHalvesAwayFromZero) {
  // (640,101) moves to x = 638: offset -1 * -2 / -4 = -0.5, rounded away from zero to -1,
  // so the end is (638,100) and the line stays on row 100. Rounding toward zero or to even
  // would give (638,101) and put (637,101) and (638,101) on the next row.
  segment({636, 100}, {640, 101});
  EXPECT_EQ(plane_.art(635, 99, 639, 101), picture({".....",  //
                                                    ".111.",  //
                                                    "....."}));
}

TEST_F(ProgramViewportLines, ClippingArithmeticOnLongSegments) {
  struct LongCase {
    const char* why;
    Point start, end;
    Point painted;     // the clipped end point
    Point notPainted;  // where a slightly different rule would have put it
  };
  const LongCase kCases[] = {
      // (-29000,-9800) to the left edge: delta 10000, D 29600, d 29002. q = 0, r * d =
      // 290,020,000 has 29 bits, 14 more than D's 15, so f = r * d / D is truncated to 9797
      // (9797.97): y = -3. From (2,-3) to the top edge: D 203, d 74, delta 598: q = 2, r = 192,
      // f = round(14208 / 203) = 70, x = 2 + 148 + 70 = 220. With f rounded instead, y = -2
      // and then x = 218.
      {"truncated remainder term", {600, 200}, {-29000, -9800}, {220, 71}, {218, 71}},
      // (340,-32768) to the top edge: D = 32968 leaves 16 bits, so delta -41 and D are halved
      // toward minus infinity to -21 and 16484; d = 32839 stays. f = round(-689,619 / 16484) =
      // round(-41.84) = -42, x = 298. Without halving x would be 299; halving toward zero
      // (-20) would give 300.
      {"halved differences", {299, 200}, {340, -32768}, {298, 71}, {299, 71}},
  };
  for (const LongCase& c : kCases) {
    SCOPED_TRACE(c.why);
    plane_.fill(0);
    segment(c.start, c.end);
    EXPECT_EQ(plane_.get(c.painted.x, c.painted.y), 1);
    EXPECT_EQ(plane_.get(c.notPainted.x, c.notPainted.y), 0);
    EXPECT_EQ(plane_.get(c.start.x, c.start.y), 1);
  }
}

TEST_F(ProgramViewportLines, ClippingOverflowIsError6) {
  // The end (1,-20000) is moved first, onto the left edge: delta 50000 (16 bits) over D = 1
  // (1 bit) needs a 16-bit quotient, more than 14 bits longer: error 6, nothing drawn.
  EXPECT_EQ(errorOf([&] { segment({2, 30000}, {1, -20000}); }), kOverflow);
  EXPECT_EQ(plane_.count(1), 0);
  // Reversed, (2,30000) moves first, onto the bottom edge: D = -50000 is halved to -25000 and
  // the point lands at (1,348), left of the viewport like the other end: nothing is drawn
  // and nothing overflows.
  EXPECT_EQ(errorOf([&] { segment({1, -20000}, {2, 30000}); }), 0);
  EXPECT_EQ(plane_.count(1), 0);
  // Exactly 14 bits longer is still allowed: (1,-19900) moves onto the left edge with delta
  // 20000 (15 bits) over D = 1, q = 20000 and no remainder, landing on the start (2,100).
  EXPECT_EQ(errorOf([&] { segment({2, 100}, {1, -19900}); }), 0);
  EXPECT_EQ(plane_.count(1), 1);
  EXPECT_EQ(plane_.get(2, 100), 1);
  // The remainder term overflows too: (-32000,20210) moves onto the left edge with delta
  // -20000 over D = 32320 (15 bits), so q = 0 and r * d = -20000 * 32002 = -640,040,000 has
  // 30 bits, 15 more than D: error 6. The line never reaches the plane.
  EXPECT_EQ(errorOf([&] { segment({320, 210}, {-32000, 20210}); }), kOverflow);
  EXPECT_EQ(plane_.count(1), 1);
}

TEST_F(ProgramViewportLines, SegmentsMissingTheViewportDrawNothing) {
  struct Missing {
    const char* why;
    Point start, end;
  };
  constexpr Missing kCases[] = {
      {"wholly left", {0, 100}, {1, 300}},
      {"wholly below", {100, 349}, {500, 400}},
      // Left of and above the viewport, passing outside the corner (2,71): the end moves to
      // the top edge at x = 1, still left of the viewport.
      {"past the top-left corner", {0, 72}, {3, 69}},
      {"past the bottom-right corner", {640, 347}, {637, 350}},
  };
  for (const Missing& c : kCases) {
    SCOPED_TRACE(c.why);
    segment(c.start, c.end);
    segment(c.end, c.start);
    EXPECT_EQ(plane_.count(1), 0);
  }
  // Touching the corner pixel itself draws it.
  segment({0, 73}, {4, 69});
  EXPECT_EQ(plane_.count(1), 1);
  EXPECT_EQ(plane_.get(2, 71), 1);
}

}  // namespace
}  // namespace pw
