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

// A turned displacement in 1/256 pixel, rounded to nearest with ties to even (the default
// rounding mode, which nothing in the program changes).
int32_t toSubPixels(float v) { return static_cast<int32_t>(std::nearbyint(v * 256.0f)); }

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
  int16_t ix = wrap16(vx >> 8);
  int16_t iy = wrap16(vy >> 8);
  unsigned sx = static_cast<unsigned>(vx & 0xFF) + cursor.fracX;
  unsigned sy = static_cast<unsigned>(vy & 0xFF) + cursor.fracY;
  if (sx >= 256) {
    ix = wrapAdd(ix, 1);
    sx -= 256;
  }
  if (sy >= 256) {
    iy = wrapAdd(iy, 1);
    sy -= 256;
  }
  return {{wrapAdd(cursor.x, ix), wrapAdd(cursor.y, iy)},
          static_cast<uint8_t>(sx),
          static_cast<uint8_t>(sy)};
}

}  // namespace pw
