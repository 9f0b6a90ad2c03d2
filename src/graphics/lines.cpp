#include "graphics/lines.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace pw {

namespace {

// Walks `count` pixels from `pixel`, painting each: every step adds `majorStep`, and the
// steps where the error term is not negative add `minorStep` too. The error grows by
// `flatGain` on the other steps and by `minorGain` (negative) on those. The choice is made
// with a mask rather than a branch, because on drawings the minor steps come too
// irregularly to predict.
// REQUIRES: count >= 1. The last pixel is painted without a step after it, so the pointer
// never leaves the plane.
void walk(uint8_t* pixel, int count, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, int e,
          int flatGain, int minorGain, uint8_t colour) {
  for (int k = 1; k < count; ++k) {
    *pixel = colour;
    const int minor = -static_cast<int>(e >= 0);  // all ones on a minor step, else 0
    pixel += majorStep + (minorStep & minor);
    e += flatGain + ((minorGain - flatGain) & minor);
  }
  *pixel = colour;
}

// The pixels of the segment P-Q in `colour`. REQUIRES: both points on the plane.
//
// Along the major axis (length n) every pixel is painted; the minor coordinate (length m)
// of the k-th pixel is floor(k * m / n + 3/4), kept as the error term e = 4m - n, which
// grows by 4m a step and falls by 4n at each minor step.
void rasterise(PixelPlane& plane, Point p, Point q, uint8_t colour) {
  // From the left end, so a segment and its reverse give the same pixels.
  if (p.x > q.x) std::swap(p, q);
  const int x0 = p.x, y0 = p.y, x1 = q.x, y1 = q.y;
  const int nx = x1 - x0;
  const int dy = y1 - y0;
  const int my = dy >= 0 ? dy : -dy;
  // One row down the plane, or up when the segment rises to the right.
  const std::ptrdiff_t rowStep = dy >= 0 ? kPlaneWidth : -kPlaneWidth;
  uint8_t* const first = plane.row(y0) + x0;

  if (dy == 0) {  // horizontal
    std::fill(first, first + nx + 1, colour);
  } else if (nx == 0) {  // vertical
    walk(first, my + 1, rowStep, 0, -1, 0, 0, colour);
  } else if (my < nx) {  // x-major
    walk(first, nx + 1, 1, rowStep, 4 * my - nx, 4 * my, 4 * (my - nx), colour);
  } else {  // y-major, exact diagonals included
    walk(first, my + 1, rowStep, 1, 4 * nx - my, 4 * nx, 4 * (nx - my), colour);
  }
}

}  // namespace

void drawSegment(PixelPlane& plane, const Viewport& viewport, Point start, Point end,
                 uint8_t colour) {
  Segment segment{start, end};
  if (clipSegment(viewport, segment)) rasterise(plane, segment.start, segment.end, colour);
}

void outlineBox(PixelPlane& plane, const Viewport& viewport, Point corner1, Point corner2,
                uint8_t colour) {
  const auto [x1, y1] = corner1;
  const auto [x2, y2] = corner2;
  drawSegment(plane, viewport, {x2, y2}, {x1, y2}, colour);  // the side at y2
  drawSegment(plane, viewport, {x2, y1}, {x1, y1}, colour);  // the side at y1
  drawSegment(plane, viewport, {x2, y2}, {x2, y1}, colour);  // the side at x2
  drawSegment(plane, viewport, {x1, y2}, {x1, y1}, colour);  // the side at x1
}

}  // namespace pw
