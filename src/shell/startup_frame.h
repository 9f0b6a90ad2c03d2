#pragma once
// The frame around the drawing area of the start-up screen and the viewport one pixel
// inside it. The shell draws them; the tests and benchmarks that start from the program's
// screen use the same numbers.

#include <cstdint>

#include "graphics/point.h"

namespace pw {

struct StartupFrame {
  Point frameTopLeft;  // drawBox corners, drawn before any viewport (view = physical)
  Point frameBottomRight;
  int16_t frameColor;
  Point viewportTopLeft;  // setViewport corners
  Point viewportBottomRight;
};

inline constexpr StartupFrame kStartupFrame{{1, 70}, {639, 349}, 5, {2, 71}, {638, 348}};

static_assert(kStartupFrame.viewportTopLeft.x == kStartupFrame.frameTopLeft.x + 1 &&
              kStartupFrame.viewportTopLeft.y == kStartupFrame.frameTopLeft.y + 1 &&
              kStartupFrame.viewportBottomRight.x == kStartupFrame.frameBottomRight.x - 1 &&
              kStartupFrame.viewportBottomRight.y == kStartupFrame.frameBottomRight.y - 1);

}  // namespace pw
