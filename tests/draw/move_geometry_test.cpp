#include "draw/move_geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "graphics/graphics_cursor.h"
#include "graphics/pixel_ratio.h"

namespace pw {
namespace {

uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }

TEST(MoveGeometry, ScaleDistance) {
  struct Case {
    uint8_t scale;
    int16_t n;
    int16_t scaled;
  };
  constexpr Case kCases[] = {
      {0, 12345, 12345},    // unscaled
      {0, -32768, -32768},  //
      {1, 10, 2},           // 10/4 truncated
      {1, -10, -2},         // toward zero, not down
      {1, 3, 0},            //
      {1, -3, 0},           //
      {1, -32768, -8192},   //
      {8, 5, 10},           // S8: times 2
      {4, 8191, 8191},      // S4 is exact while the product fits
      {4, 9000, -7384},     // 36000 wraps to -29536 before the division
      {4, -9000, 7384},     //
      {255, -200, 3634},    // -51000 wraps to 14536: it points the other way
      {255, 200, -3634},    //
      {4, -32768, 0},       // -131072 wraps to 0
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", n " + std::to_string(c.n));
    DrawState state;
    state.scale = c.scale;
    EXPECT_EQ(scaleDistance(state, c.n), c.scaled);
  }
}

// The factors of the seven angles, bit for bit.
TEST(MoveGeometry, TurnFactorBits) {
  struct Case {
    uint16_t degrees;
    uint32_t cosBits, xToYBits, yToXBits;
  };
  constexpr Case kCases[] = {
      {0, 0x3F800000, 0x80000000, 0x00000000},   {30, 0x3F5DB3D7, 0xBEBB0000, 0x3F2F3ADE},
      {45, 0x3F3504F3, 0xBF043A9E, 0x3F77D004},  {90, 0xB33BBD2E, 0xBF3B0000, 0x3FAF3ADE},
      {180, 0xBF800000, 0x33892331, 0xB400817E}, {270, 0x324CDE2E, 0x3F3B0000, 0xBFAF3ADE},
      {330, 0x3F5DB3D6, 0x3EBB0004, 0xBF2F3AE2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
    DrawState state;
    setTurnAngle(state, c.degrees);
    EXPECT_EQ(bitsOf(state.cosFactor), c.cosBits);
    EXPECT_EQ(bitsOf(state.xToYFactor), c.xToYBits);
    EXPECT_EQ(bitsOf(state.yToXFactor), c.yToXBits);
    EXPECT_TRUE(state.turned());  // even 0 degrees counts as a turn (cosFactor 1.0)
  }
}

// An independent sine and cosine in long double (64-bit significand): Cody-Waite reduction
// by multiples of pi/2, then Taylor series on |x| <= pi/4. pi/2 is split into the double
// nearest it and the remainder, both from an 80-digit evaluation of pi (Machin's formula).
// k * kHalfPiHigh is exact and so is r - k * kHalfPiHigh (Sterbenz), so the reduced argument
// is good to about 1e-35 absolute; the series adds a few long-double ulps.
constexpr long double kHalfPiHigh = 1.5707963267948965579989817342720925807952880859375L;
constexpr long double kHalfPiLow = 6.12323399573676588613032966137500529104874722961539e-17L;

long double sinSeries(long double x) {  // |x| <= pi/4
  long double term = x, sum = x;
  for (int n = 1; n < 20; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}
long double cosSeries(long double x) {
  long double term = 1, sum = 1;
  for (int n = 1; n < 20; ++n) {
    term *= -x * x / ((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

struct SinCos {
  long double s, c;
};
SinCos referenceSinCos(float r) {
  const long double lr = r;
  const int k = static_cast<int>(std::lround(lr / kHalfPiHigh));
  const long double x = (lr - k * kHalfPiHigh) - k * kHalfPiLow;
  const long double s = sinSeries(x), c = cosSeries(x);
  switch (k & 3) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

// The float nearest v, and a check that v lies far enough from a rounding boundary that the
// reference's own error (well below 1e-15 relative) cannot change it.
float roundedUnambiguously(long double v) {
  const float f = static_cast<float>(v);
  EXPECT_EQ(static_cast<float>(v * (1 + 1e-15L)), f) << "too close to a rounding boundary";
  EXPECT_EQ(static_cast<float>(v * (1 - 1e-15L)), f) << "too close to a rounding boundary";
  return f;
}

// For every whole angle the factors must come from the correctly rounded sine and cosine of
// r, the float product of the angle and the float pi/180.
TEST(MoveGeometry, FactorsOfEveryWholeAngleUseCorrectlyRoundedSineAndCosine) {
  const float degreeToRadian = std::bit_cast<float>(kDegreeToRadianBits);
  for (int degrees = 0; degrees <= 360; ++degrees) {
    SCOPED_TRACE(std::to_string(degrees) + " degrees");
    const float r = static_cast<float>(degrees) * degreeToRadian;
    const SinCos exact = referenceSinCos(r);
    const float s = degrees == 0 ? 0.0f : roundedUnambiguously(exact.s);
    const float c = roundedUnambiguously(exact.c);
    DrawState state;
    setTurnAngle(state, static_cast<uint16_t>(degrees));
    EXPECT_EQ(bitsOf(state.cosFactor), bitsOf(c));
    const float product = s * kAspectRatio;
    EXPECT_EQ(bitsOf(state.xToYFactor), bitsOf(-product));
    EXPECT_EQ(bitsOf(state.yToXFactor), bitsOf(s / kAspectRatio));
  }
}

// The reference itself, on values known to many digits: sin(1) and cos(1), and the float
// nearest pi, whose sine is pi - float(pi) = -8.742278e-8.
TEST(MoveGeometry, ReferenceSineAndCosineAreAccurate) {
  EXPECT_NEAR(static_cast<double>(referenceSinCos(1.0f).s), 0.8414709848078965, 1e-16);
  EXPECT_NEAR(static_cast<double>(referenceSinCos(1.0f).c), 0.5403023058681398, 1e-16);
  const float piFloat = 3.14159265358979f;  // 0x40490FDB = 3.1415927410125732421875
  EXPECT_NEAR(static_cast<double>(referenceSinCos(piFloat).s), -8.742278000372477e-8, 1e-22);
}

// Moves straight from the geometry, from the start-up cursor (320,210) with fractions 128.
TEST(MoveGeometry, RelativeMoveSplitsIntoPixelsAndCarriedFractions) {
  GraphicsCursor cursor;
  cursor.x = 320;
  cursor.y = 210;
  DrawState state;
  // No turn: integer only, fractions carried over unchanged (even odd ones).
  cursor.fracX = 7;
  cursor.fracY = 250;
  MoveEnd plain = resolveRelativeMove(state, cursor, 5, -10);
  EXPECT_EQ(plain.end, (Point{325, 200}));
  EXPECT_EQ(plain.fracX, 7);
  EXPECT_EQ(plain.fracY, 250);

  // TA30 U10: X = -6.8449202 gives vx = -1752 = -7 * 256 + 40, so x 313 and 40 + 128 = 168;
  // Y = -8.6602535 gives vy = -2217 = -9 * 256 + 87, so y 201 and 87 + 128 = 215.
  cursor.fracX = cursor.fracY = 128;
  setTurnAngle(state, 30);
  MoveEnd turned = resolveRelativeMove(state, cursor, 0, -10);
  EXPECT_EQ(turned.end, (Point{313, 201}));
  EXPECT_EQ(turned.fracX, 168);
  EXPECT_EQ(turned.fracY, 215);

  // TA30 R10: vx = 2217 = 8 * 256 + 169, and 169 + 128 = 297 carries one pixel: x 329, 41.
  MoveEnd carried = resolveRelativeMove(state, cursor, 10, 0);
  EXPECT_EQ(carried.end, (Point{329, 206}));
  EXPECT_EQ(carried.fracX, 41);
  EXPECT_EQ(carried.fracY, 217);

  // Halves round to even. At TA30, y of R n is n * -0.365234375 (sine times the aspect, both
  // exact), so 256 y is n * -93.5. R1: vy = -94 (not -93 by truncation) = -1 * 256 + 162, and
  // 162 + 128 carries: y 210, 34; vx = 221.70 rounds to 222, which carries too: x 321, 94.
  // R3: vy = -280.5 gives -280 (not -281 by flooring or rounding away) = -2 * 256 + 232, and
  // 232 + 128 carries: y 209, 104; vx = 665.11 rounds to 665 = 2 * 256 + 153: x 323, 25.
  const MoveEnd halfDown = resolveRelativeMove(state, cursor, 1, 0);
  EXPECT_EQ(halfDown.end, (Point{321, 210}));
  EXPECT_EQ(halfDown.fracX, 94);
  EXPECT_EQ(halfDown.fracY, 34);
  const MoveEnd halfUp = resolveRelativeMove(state, cursor, 3, 0);
  EXPECT_EQ(halfUp.end, (Point{323, 209}));
  EXPECT_EQ(halfUp.fracX, 25);
  EXPECT_EQ(halfUp.fracY, 104);

  // The end point wraps at 16 bits like any other sum. At 0 degrees a move of 1 is vx = 256:
  // one whole pixel and no fraction, so from x 32767 it reaches -32768 and keeps fraction 255.
  setTurnAngle(state, 0);
  cursor.x = 32767;
  cursor.fracX = 255;
  MoveEnd stepped = resolveRelativeMove(state, cursor, 1, 0);
  EXPECT_EQ(stepped.end.x, -32768);
  EXPECT_EQ(stepped.fracX, 255);
}

}  // namespace
}  // namespace pw
