#pragma once
// The geometry of the start-up screen that the shell builds: the frame around the drawing
// area and the viewport exactly inside it, one pixel in from each edge, so that no drawing
// can touch the frame. Shared by the shell, the tests and the benchmarks.

#include <cstdint>

#include "graphics/point.h"

namespace pw {

// A rectangle of physical pixel coordinates, edges included.
struct PixelRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;

  constexpr Point topLeft() const { return {left, top}; }
  constexpr Point bottomRight() const { return {right, bottom}; }
};

inline constexpr PixelRect kFrame{1, 70, 639, 349};
inline constexpr uint8_t kFrameColor = 5;
inline constexpr PixelRect kDrawingArea{2, 71, 638, 348};  // the viewport

static_assert(kDrawingArea.left == kFrame.left + 1 && kDrawingArea.top == kFrame.top + 1 &&
              kDrawingArea.right == kFrame.right - 1 && kDrawingArea.bottom == kFrame.bottom - 1);

}  // namespace pw
