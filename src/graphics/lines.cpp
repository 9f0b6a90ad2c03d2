/*
 * Clips a segment to the viewport, then paints it through two callbacks, for runs and for single
 * pixels; a box outline is four such segments.
 */
#include "graphics/lines.h"

#include <algorithm>
#include <cstddef>

#include "graphics/segment_raster.h"

namespace pw {

void drawSegment(PixelPlane& plane, const Viewport& viewport, Point start, Point end,
                 uint8_t colour) {
  Segment segment{start, end};
  // This comes before the address below is formed, as row() checks no bounds.
  if (!clipSegment(viewport, segment)) return;
  const Point left = leftEnd(segment);
  // Offsets from here are signed: on a line rising to the right, one row up is -640.
  uint8_t* const first = plane.row(left.y) + left.x;
  rasteriseSegment(
      segment,
      [first, colour](std::ptrdiff_t at, int count) {
        std::fill(first + at, first + at + count, colour);
      },
      [first, colour](std::ptrdiff_t at) { first[at] = colour; });
}

void outlineBox(PixelPlane& plane, const Viewport& viewport, Point corner1, Point corner2,
                uint8_t colour) {
  const auto [x1, y1] = corner1;
  const auto [x2, y2] = corner2;
  // Adjacent sides share a corner pixel; writing it twice in one colour changes nothing.
  drawSegment(plane, viewport, {x2, y2}, {x1, y2}, colour);  // the side at y2
  drawSegment(plane, viewport, {x2, y1}, {x1, y1}, colour);  // the side at y1
  drawSegment(plane, viewport, {x2, y2}, {x2, y1}, colour);  // the side at x2
  drawSegment(plane, viewport, {x1, y2}, {x1, y1}, colour);  // the side at x1
}

}  // namespace pw
