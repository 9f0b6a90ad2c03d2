#pragma once
// Move geometry: the scale, the turn (with its correction for the non-square pixels) and
// the 1/256-pixel carries of relative moves, and the turn factors set by A and TA.
// Single precision throughout, each operation rounded on its own.

#include <cstdint>

#include "draw/draw_state.h"
#include "graphics/graphics_screen.h"

namespace pw {

inline constexpr uint32_t kDegreeToRadianBits = 0x3C8EFA35;  // pi/180 rounded to float

// n times scale/4, the product wrapped to 16 bits before the truncating division.
int16_t scaleDistance(const DrawState& state, int16_t n);

// Sets the three factors from a whole angle of 0 to 360 degrees (already validated).
void setTurnAngle(DrawState& state, uint16_t degrees);

struct MoveEnd {
  Point end;
  uint8_t fracX = 128;
  uint8_t fracY = 128;
};

// End point and new fractions of the relative move (dx, dy) from `cursor`. Changes nothing.
MoveEnd resolveRelativeMove(const DrawState& state, const GraphicsCursor& cursor, int16_t dx,
                            int16_t dy);

}  // namespace pw
