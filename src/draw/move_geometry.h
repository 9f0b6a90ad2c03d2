#pragma once
// Move geometry: the scale, the turn (with its correction for the non-square pixels) and
// the 1/256-pixel carries of relative moves, and the turn factors set by A and TA.
// Single precision throughout, each operation rounded on its own.

#include <cstdint>

#include "draw/draw_state.h"
#include "graphics/graphics_cursor.h"
#include "graphics/point.h"
#include "ground/wrap16.h"

namespace pw {

inline constexpr uint32_t kDegreeToRadianBits = 0x3C8EFA35;  // pi/180 rounded to float

// n times scale/4, the product wrapped to 16 bits before the truncating division.
inline int16_t scaleDistance(const DrawState& state, int16_t n) {
  if (state.scale == 0) return n;
  const int16_t product = wrapMul(n, static_cast<int16_t>(state.scale));
  return static_cast<int16_t>(product / 4);
}

// Sets the three factors from a whole angle of 0 to 360 degrees (already validated).
void setTurnAngle(DrawState& state, uint16_t degrees);

struct MoveEnd {
  Point end;
  uint8_t fracX = 128;
  uint8_t fracY = 128;
};

namespace move_detail {
// A turned displacement in 1/256 pixel, rounded to nearest with ties to even. v * 256 is
// exact, and well below 2^31 (|v| is under 3 * 32768). Adding 1.5 * 2^52 in double leaves no
// bits below the units, so the sum is rounded there (nearest, ties to even: the default
// mode, which nothing in the program changes); subtracting it again is exact. This is what
// nearbyint gives, without the library call.
inline int32_t toSubPixels(float v) {
  constexpr double kRoundToUnits = 6755399441055744.0;  // 1.5 * 2^52
  const double scaled = static_cast<double>(v * 256.0f);
  return static_cast<int32_t>((scaled + kRoundToUnits) - kRoundToUnits);
}

}  // namespace move_detail

// End point and new fractions of the relative move (dx, dy) from `cursor`. Changes nothing.
// Inline, as it runs for every move: as a call, gcc returns the 6-byte result through two
// narrow stores and a wide load, which the processor cannot forward (a quarter of its time).
inline MoveEnd resolveRelativeMove(const DrawState& state, const GraphicsCursor& cursor, int16_t dx,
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
  const int32_t vx = move_detail::toSubPixels(turnedX);
  const int32_t vy = move_detail::toSubPixels(turnedY);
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
