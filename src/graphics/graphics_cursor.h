#pragma once
// GraphicsCursor: the last point referenced by graphics operations, in physical
// coordinates, with the drawing language's two sub-pixel fractions in units of 1/256 pixel
// (128 is one half). It may lie outside the plane. GraphicsScreen owns it.

#include <cstdint>

#include "graphics/point.h"

namespace pw {

struct GraphicsCursor {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t fracX = 128;
  uint8_t fracY = 128;
  Point point() const { return {x, y}; }
};

}  // namespace pw
