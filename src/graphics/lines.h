#pragma once
// Line drawing onto a PixelPlane within a Viewport: segments clipped to the viewport and
// rasterised, and the outline of a box built from four of them. Integer arithmetic only;
// lines are solid and replace whatever the pixels held.

#include <cstdint>

#include "graphics/pixel_plane.h"
#include "graphics/point.h"
#include "graphics/viewport.h"

namespace pw {

// The segment from `start` to `end` clipped to `viewport`, then rasterised afresh between
// its clipped ends, from the left end: both ends are painted, and the minor coordinate
// steps once the exact line is a quarter pixel past it. Error 6 when clipping overflows;
// what was drawn before stays.
void drawSegment(PixelPlane& plane, const Viewport& viewport, Point start, Point end,
                 uint8_t colour);

// The four sides of the rectangle spanned by two corners, each clipped on its own: the
// sides at y2, y1, x2 and x1, in that order.
void outlineBox(PixelPlane& plane, const Viewport& viewport, Point corner1, Point corner2,
                uint8_t colour);

}  // namespace pw
