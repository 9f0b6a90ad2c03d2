#include "draw/move_geometry.h"

#include <bit>
#include <cmath>

#include "runtime/wrap16.h"

namespace pw {
namespace {

constexpr float kDegreeToRadian = std::bit_cast<float>(kDegreeToRadianBits);

// The sine and cosine of a float argument, correctly rounded to float: computed in double
// (whose error is far below half a float ulp) and rounded once. Checked for every whole
// angle against an independent higher-precision evaluation in the tests.
float sineOf(float r) { return static_cast<float>(std::sin(static_cast<double>(r))); }
float cosineOf(float r) { return static_cast<float>(std::cos(static_cast<double>(r))); }

// A turned displacement in 1/256 pixel, rounded to nearest with ties to even. v * 256 is
// exact, and well below 2^31 (|v| is under 3 * 32768). Adding 1.5 * 2^52 in double leaves no
// bits below the units, so the sum is rounded there (nearest, ties to even: the default
// mode, which nothing in the program changes); subtracting it again is exact. This is what
// nearbyint gives, without the library call.
int32_t toSubPixels(float v) {
  constexpr double kRoundToUnits = 6755399441055744.0;  // 1.5 * 2^52
  const double scaled = static_cast<double>(v * 256.0f);
  return static_cast<int32_t>((scaled + kRoundToUnits) - kRoundToUnits);
}

}  // namespace

int16_t scaleDistance(const DrawState& state, int16_t n) {
  if (state.scale == 0) return n;
  // The product wraps before the division, which truncates toward zero.
  const int16_t product = wrapMul(n, static_cast<int16_t>(state.scale));
  return static_cast<int16_t>(product / 4);
}

void setTurnAngle(DrawState& state, uint16_t degrees) {
  const float r = static_cast<float>(degrees) * kDegreeToRadian;
  const float s = sineOf(r);
  const float c = cosineOf(r);
  state.cosFactor = c;
  const float sAspect = s * kAspectRatio;
  state.xToYFactor = -sAspect;
  state.yToXFactor = s / kAspectRatio;
}

MoveEnd resolveRelativeMove(const DrawState& state, const GraphicsCursor& cursor, int16_t dx,
                            int16_t dy) {
  const int16_t sdx = scaleDistance(state, dx);
  const int16_t sdy = scaleDistance(state, dy);
  if (!state.turned()) {
    // Until a turn is set a move is integer arithmetic only; the fractions carry over.
    return {{wrapAdd(cursor.x, sdx), wrapAdd(cursor.y, sdy)}, cursor.fracX, cursor.fracY};
  }

  const float fdx = static_cast<float>(sdx);
  const float fdy = static_cast<float>(sdy);
  // Each product and sum rounds on its own (the build forbids contraction into an FMA).
  const float xByCos = fdx * state.cosFactor;
  const float yByYToX = fdy * state.yToXFactor;
  const float turnedX = xByCos + yByYToX;
  const float yByCos = fdy * state.cosFactor;
  const float xByXToY = fdx * state.xToYFactor;
  const float turnedY = yByCos + xByXToY;

  // Split into whole pixels (floor) and a fraction 0-255: -1752 is -7 and 40/256.
  const int32_t vx = toSubPixels(turnedX);
  const int32_t vy = toSubPixels(turnedY);
  // The fractions add up to 0-510: bit 8 carries a whole pixel (no branch: which way it
  // goes is as good as random from move to move).
  const unsigned sx = static_cast<unsigned>(vx & 0xFF) + cursor.fracX;
  const unsigned sy = static_cast<unsigned>(vy & 0xFF) + cursor.fracY;
  const int16_t ix = wrapAdd(wrap16(vx >> 8), static_cast<int16_t>(sx >> 8));
  const int16_t iy = wrapAdd(wrap16(vy >> 8), static_cast<int16_t>(sy >> 8));
  return {{wrapAdd(cursor.x, ix), wrapAdd(cursor.y, iy)},
          static_cast<uint8_t>(sx & 0xFF),
          static_cast<uint8_t>(sy & 0xFF)};
}

}  // namespace pw
